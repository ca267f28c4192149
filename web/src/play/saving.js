// What the page keeps of its game across a reload: a game played on the page
// (its moves, the side played, its clock and how it ended), or which loaded
// game was on view and at which move; and the loaded text itself, while it is
// small enough for the browser's storage.
import { store, stored } from "../page/storage.js";

// The longest loaded text kept, in characters: the browser keeps about five
// million for a page, and the review is kept beside it.
export const KeptTextLength = 1000000;

// game: {played: {chess960, startFen, moves, human, kindName, over, clock,
// meta}} for a game played on the page, or {record: {number, ply}} for a
// loaded one.
export function saveGame(game) {
  store("game", game);
}

export function savedGame() {
  return stored("game");
}

// Keeps text as the loaded one, or forgets it when it is too long to keep.
export function saveLoadedText(text) {
  store("loaded", text.length <= KeptTextLength ? { text } : null);
}

export function savedLoadedText() {
  return stored("loaded")?.text ?? null;
}
