// From a PGN text to the game on the board, in one direction: the text is read
// (reader.js), its games listed when there are several (picker.js), and the
// first that can be read opened as a record (record/record.js); the games that
// cannot be read are named with their reasons. body[data-load] is "reading"
// while a text is read, "idle" after.
import { Record, recordGame } from "../record/record.js";
import { GamePicker } from "./picker.js";
import { readGames, unreadReason } from "./reader.js";

export class Loader {
  // list: the picker's <ol>; hooks: open(game, record) shows a record's game,
  // error(message) says what went wrong.
  constructor(list, hooks) {
    this.hooks = hooks;
    this.picker = new GamePicker(list, (entry, text) => this.open(entry, text));
  }

  async load(text) {
    document.body.dataset.load = "reading";
    try {
      await this.read(text);
    } finally {
      document.body.dataset.load = "idle";
    }
  }

  async read(text) {
    let games;
    try {
      games = await readGames(text);
    } catch (error) {
      this.hooks.error(`That PGN was not loaded: ${error.message || error}`);
      return;
    }
    const unread = games.filter((game) => !game.ok);
    const first = games.find((game) => game.ok);
    if (!first) {
      this.hooks.error(games.length ? `That PGN was not loaded: ${unread.map(unreadReason).join("; ")}.` : "That PGN holds no game.");
      return;
    }
    this.picker.show(games, first.number, text);
    if (!(await this.open(first, text))) return;
    if (unread.length) this.hooks.error(`Of ${games.length} games, ${unread.map(unreadReason).join("; ")}.`);
  }

  // Opens a game of text as a record; false (and the error said) when the
  // page's rules refuse it.
  async open(entry, text) {
    let game;
    try {
      game = await recordGame(entry);
    } catch (error) {
      this.hooks.error(`That PGN was not loaded: game ${entry.number}: ${error.message || error}`);
      return false;
    }
    this.hooks.open(game, new Record(entry, text));
    this.picker.mark(entry.number);
    return true;
  }

  // The game on the board is no longer one of the list.
  forget() {
    this.picker.mark(null);
  }
}
