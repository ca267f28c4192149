// The list of the games of a text with several: each game by its players,
// event, date and result, the one on the board marked; a game that cannot be
// read is listed with the reason, and cannot be picked.
import { gameTitle, unreadReason } from "./reader.js";

export class GamePicker {
  // list: the <ol> to fill; onPick(game, text) hears of a game picked, with
  // the text it was read from.
  constructor(list, onPick) {
    this.list = list;
    this.onPick = onPick;
  }

  // Lists the games of text (readGames' entries), shown is the number of the
  // one on the board; a text of one game lists nothing.
  show(games, shown, text) {
    this.text = text;
    this.list.replaceChildren();
    this.list.hidden = games.length < 2;
    if (this.list.hidden) return;
    for (const game of games) {
      const item = document.createElement("li");
      item.dataset.game = String(game.number);
      if (game.ok) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = gameTitle(game);
        button.addEventListener("click", () => this.onPick(game, this.text));
        item.append(button);
      } else {
        item.className = "unread";
        item.textContent = unreadReason(game);
      }
      this.list.append(item);
    }
    this.mark(shown);
  }

  // Marks the game on the board; null when it is no longer one of the list.
  mark(shown) {
    for (const item of this.list.children) {
      const current = Number(item.dataset.game) === shown;
      item.classList.toggle("current", current);
      item.querySelector("button")?.setAttribute("aria-current", String(current));
    }
  }
}
