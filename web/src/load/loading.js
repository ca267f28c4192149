// From a PGN text to the game on the board, in one direction: the text is read
// (reader.js), its games listed when there are several (picker.js), and the
// first that can be read opened as a record (record/record.js) as soon as it is
// found; the games that cannot be read are named with their reasons. A large
// text shows its progress. body[data-load] is "reading" while a text is read,
// "idle" after.
import { Record, recordGame } from "../record/record.js";
import { GamePicker } from "./picker.js";
import { GameReader, unreadReason } from "./reader.js";

const ReasonsShown = 3; // unread games named in the error, the rest counted

// "game 2 cannot be read: … (line 9); game 5 …" for the first few of games,
// and how many more there are.
function reasons(games) {
  const named = games.slice(0, ReasonsShown).map(unreadReason).join("; ");
  const more = games.length - ReasonsShown;
  return more > 0 ? `${named}; and ${more.toLocaleString("en")} more` : named;
}

export class Loader {
  // list: the picker's <ol>; progress: the element that tells how far a read
  // is; hooks: open(game, record, ply) shows a record's game (ply: the move on
  // view, null for its end; false when it was not shown), error(message) says what went wrong, loaded(text)
  // hears of a text that holds a game.
  constructor(list, progress, hooks) {
    this.hooks = hooks;
    this.progress = progress;
    this.reader = new GameReader();
    // A game picked is opened while the list is that of the text read last.
    this.picker = new GamePicker(list, (entry) => this.listed === this.reads && this.open(entry));
    this.reads = 0; // the latest read's number
    this.listed = 0; // the number of the read whose games the picker lists
  }

  // Loads a text, or the promise of one (a file's), which may fail with what
  // to say. The first game that can be read is opened, or with open (a number)
  // that game at ply, or with open null none.
  async load(source, { open, ply = null } = {}) {
    const read = ++this.reads;
    document.body.dataset.load = "reading";
    try {
      const text = await source;
      if (read === this.reads) await this.read(text, read, { open, ply });
    } catch (error) {
      if (read === this.reads) this.hooks.error(error.message || String(error));
    } finally {
      if (read === this.reads) {
        this.progress.hidden = true;
        document.body.dataset.load = "idle";
      }
    }
  }

  async read(text, read, wanted) {
    const games = [];
    let count = 0;
    let first = null; // the opening of the game shown (the first that can be read)
    const listing = this.reader.read(text, {
      onCount: (n) => {
        count = n;
        this.showProgress(0, count);
      },
      onGames: (entries) => {
        const shown = first !== null;
        games.push(...entries);
        if (shown) this.picker.add(entries);
        this.showProgress(games.length, count);
        const ok = shown ? null : entries.find((entry) => entry.ok && (wanted.open === undefined || entry.number === wanted.open));
        if (ok) first = this.openFirst(ok, games, count, wanted.ply);
      },
    });
    try {
      if (!(await listing)) return;
    } catch (error) {
      this.hooks.error(`That PGN was not loaded: ${error.message || error}`);
      return;
    }
    if (read !== this.reads) return;
    const unread = games.filter((game) => !game.ok);
    if (!first && wanted.open !== undefined && games.some((game) => game.ok)) {
      // The game wanted is not there, or none is: the games are listed.
      this.listed = read;
      this.picker.show(games, count);
      return;
    }
    if (!first) {
      this.hooks.error(games.length ? `That PGN was not loaded: ${reasons(unread)}.` : "That PGN holds no game.");
      return;
    }
    if (!(await first) || read !== this.reads) return;
    this.hooks.loaded(text);
    if (unread.length) this.hooks.error(`Of ${count.toLocaleString("en")} games, ${reasons(unread)}.`);
  }

  // Lists the games found so far and opens the one to show at ply.
  openFirst(entry, games, count, ply) {
    this.listed = this.reads;
    this.picker.show(games, count);
    return this.open(entry, ply);
  }

  showProgress(listed, count) {
    this.progress.hidden = count < 2 || listed === count;
    this.progress.textContent = `Reading the games: ${listed.toLocaleString("en")} of ${count.toLocaleString("en")}…`;
  }

  // Opens a game of the text read last as a record, on view at ply (null for
  // its end); false (and the error said) when the page's rules refuse it.
  async open(entry, ply = null) {
    const read = this.reads;
    let game, opened;
    try {
      opened = await this.reader.open(entry.number);
      game = await recordGame(opened.game);
    } catch (error) {
      this.hooks.error(`That PGN was not loaded: game ${entry.number}: ${error.message || error}`);
      return false;
    }
    if (read !== this.reads || this.hooks.open(game, new Record(entry, opened), ply) === false) return false;
    this.picker.mark(entry.number);
    return true;
  }

  // The game on the board is no longer one of the list.
  forget() {
    this.picker.mark(null);
  }
}
