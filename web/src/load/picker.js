// The list of the games of a text with several: each game by its players,
// event, date and result, the one on the board marked; a game that cannot be
// read is listed with the reason, and cannot be picked. A large text's games
// are added as they are read.
import { gameTitle, unreadReason } from "./reader.js";

export class GamePicker {
  // list: the <ol> to fill; onPick(game) hears of a game picked.
  constructor(list, onPick) {
    this.list = list;
    this.onPick = onPick;
    this.shown = null; // the number of the game on the board
  }

  // Lists games (the reader's entries), the first of a text of count games;
  // a text of one game lists nothing.
  show(games, count) {
    this.list.replaceChildren();
    this.list.hidden = count < 2;
    this.add(games);
  }

  // Adds games to the list, after those listed.
  add(games) {
    if (this.list.hidden) return;
    const items = games.map((game) => this.item(game));
    this.list.append(...items);
    this.mark(this.shown);
  }

  item(game) {
    const item = document.createElement("li");
    item.dataset.game = String(game.number);
    if (game.ok) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = gameTitle(game);
      button.addEventListener("click", () => this.onPick(game));
      item.append(button);
    } else {
      item.className = "unread";
      item.textContent = unreadReason(game);
    }
    return item;
  }

  // Marks the game on the board; null when it is no longer one of the list.
  mark(shown) {
    const was = this.list.querySelector("li.current");
    was?.classList.remove("current");
    was?.querySelector("button")?.setAttribute("aria-current", "false");
    this.shown = shown;
    const item = shown === null ? null : this.list.querySelector(`li[data-game='${shown}']`);
    item?.classList.add("current");
    item?.querySelector("button")?.setAttribute("aria-current", "true");
  }
}
