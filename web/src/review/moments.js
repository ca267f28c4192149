// The key moments of a reviewed game: the moves that changed it most and the
// good moves, each with what the review says of it, listed beside the graph
// so that each is a click away, in the game's order.
import { markWord } from "../movelist.js";
import { playedText, shownMark } from "./played.js";

// The marks that make a moment, and how many of the marked and of the good
// moves are listed at most.
const MomentMarks = new Set(["mistake", "blunder"]);
const MostMarked = 8;
const MostGood = 4;

// The good moves most worth listing first: the brilliant ones, then the
// earliest.
function byPraise(a, b) {
  return (b.good === "brilliant") - (a.good === "brilliant") || a.ply - b.ply;
}

// What the review says of a moment's move: the reason for its mark, or its
// words as a good move; the mark's word where the review gives no more.
function momentWords(move) {
  const words = move.mark ? move.reasonText : move.goodText;
  return words || `${markWord(shownMark(move))}.`;
}

// [{ply, move, words}] of the game (gameJson) and its annotation: its mistakes
// and blunders (the costliest if there are more) and its good moves, in the
// game's order. move: "12… Nh5??"; words: "Loses the knight on h5 to 13. Nxh5."
export function keyMoments(game, annotation) {
  const moves = annotation?.moves ?? [];
  const marked = moves.filter((move) => MomentMarks.has(move.mark)).sort((a, b) => b.drop - a.drop);
  const good = moves.filter((move) => move.good).sort(byPraise);
  return [...marked.slice(0, MostMarked), ...good.slice(0, MostGood)]
    .sort((a, b) => a.ply - b.ply)
    .map((move) => ({ ply: move.ply, move: playedText(game, move.ply, shownMark(move)), words: momentWords(move) }));
}
