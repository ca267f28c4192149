// The key moments of a reviewed game: the moves that changed it most, listed
// beside the graph so that each is a click away, in the game's order.
import { markSymbol, markWord } from "../movelist.js";
import { plyTurn } from "../games/numbering.js";

// The marks that make a moment, and how many moments are listed at most.
const MomentMarks = new Set(["mistake", "blunder"]);
const MostMoments = 8;

// [{ply, text}] of the game (gameJson) and its annotation: its mistakes and
// blunders, the costliest if there are more, in the game's order. text:
// "12… Nh5?? Blunder".
export function keyMoments(game, annotation) {
  const marked = (annotation?.moves ?? []).filter((move) => MomentMarks.has(move.mark));
  const kept = [...marked].sort((a, b) => b.drop - a.drop).slice(0, MostMoments);
  return kept
    .sort((a, b) => a.ply - b.ply)
    .map((move) => {
      const { color, number } = plyTurn(game.startFen, move.ply - 1);
      return { ply: move.ply, text: `${number}${color === "w" ? "." : "…"} ${move.san}${markSymbol(move.mark)} ${markWord(move.mark)}` };
    });
}
