// A reviewed game's moves in words: each with its number and the mark the
// review gives it, as the review, its key moments and practice name them.
import { markSymbol } from "../movelist.js";
import { plyTurn } from "../games/numbering.js";

// The mark the review shows at a judged move (an entry of annotation.moves):
// a bad move's ("inaccuracy", "mistake", "blunder"), else a good one's
// ("only", "brilliant"); null for none.
export function shownMark(judged) {
  return judged?.mark ?? judged?.good ?? null;
}

// "12… Nh5??": the move at ply (from 1) of game (gameJson) with its number
// and mark (a name of shownMark's, or null).
export function playedText(game, ply, mark) {
  const { color, number } = plyTurn(game.startFen, ply - 1);
  return `${number}${color === "w" ? "." : "…"} ${game.moves[ply - 1].san}${markSymbol(mark)}`;
}
