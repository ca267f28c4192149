// A loaded game is a record: kept as it was played, with its tags and result.
// The engine never moves in it; the view steps through its moves, and a player
// may take it over from the move on view as a new game against the engine.
import { Chess960Game } from "../games/chess960.js";
import { loadRules } from "../games/rules.js";
import { StandardGame } from "../games/standard.js";
import { players, tagValue } from "../load/reader.js";

// The game of a record (readGames' entry) in the page's rules: chess.js for
// standard chess, the engine's own for Chess960. Throws when they refuse it.
export async function recordGame(entry) {
  const moves = entry.moves.map((move) => move.uci);
  if (entry.chess960) return new Chess960Game(await loadRules(), entry.startFen, moves);
  const game = new StandardGame(entry.startFen);
  for (const uci of moves) if (!game.play(uci)) throw new Error(`${uci} is no legal move in ${game.fen()}`);
  return game;
}

export class Record {
  // entry: readGames' game; text: the PGN it was read from, for the review.
  constructor(entry, text) {
    this.number = entry.number;
    this.tags = entry.tags;
    this.result = entry.result;
    this.text = text;
    this.players = players(entry.tags);
    this.event = tagValue(entry.tags, "Event");
    // A result that the game contradicts (the reader's warning), kept as written.
    this.warning = entry.warning ? `${entry.warning} (line ${entry.warningLine})` : null;
  }

  // The board's label of side ("w" or "b"): the player's name, and the colour.
  label(side) {
    const colour = side === "w" ? "White" : "Black";
    const name = this.players[side];
    return name && name !== colour ? `${name} (${colour})` : colour;
  }

  // The page's status for the record.
  status() {
    const { w, b } = this.players;
    const end = this.result === "*" ? "the game is unfinished (*)" : `the game ended ${this.result}`;
    const said = w || b ? `${w ?? "?"} – ${b ?? "?"}: ${end}` : end.charAt(0).toUpperCase() + end.slice(1);
    const warning = this.warning ? ` Note: ${this.warning}.` : "";
    return `${said}.${warning} Step through it, review it, or play on from a move.`;
  }
}
