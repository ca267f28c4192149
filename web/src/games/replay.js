// A game from its start and its moves, in the page's rules: chess.js for
// standard chess, the engine's own for Chess960.
import { Chess960Game } from "./chess960.js";
import { loadRules } from "./rules.js";
import { StandardGame } from "./standard.js";

// The game after moves (UCI texts) from startFen; throws when the rules
// refuse the FEN or a move.
export async function replayedGame({ chess960, startFen, moves }) {
  if (chess960) return new Chess960Game(await loadRules(), startFen, moves);
  const game = new StandardGame(startFen);
  for (const uci of moves) if (!game.play(uci)) throw new Error(`${uci} is no legal move in ${game.fen()}`);
  return game;
}
