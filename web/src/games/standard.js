// A standard game, kept by chess.js: its legal moves, SAN, FEN, PGN and the
// end of the game. The page sees it through the same methods as a Chess960
// game (chess960.js).
import { Chess } from "../../vendor/chess.js/chess.js";
import { plyTurn } from "./numbering.js";

export const StandardStartFen = new Chess().fen();

export class StandardGame {
  // A game from fen (the start position by default); throws on a bad FEN.
  constructor(fen = StandardStartFen) {
    this.chess = new Chess(fen);
    this.startFen = this.chess.fen();
  }

  get chess960() {
    return false;
  }

  turn() {
    return this.chess.turn();
  }

  fen() {
    return this.chess.fen();
  }

  // The moves played: {san, uci, from, to, color, number}.
  history() {
    return this.chess.history({ verbose: true }).map((move, index) => ({
      san: move.san,
      uci: move.lan,
      from: move.from,
      to: move.to,
      ...plyTurn(this.startFen, index),
    }));
  }

  // The squares the piece on square may move to, for the board's markers.
  targets(square) {
    return this.chess.moves({ square, verbose: true }).map((move) => move.to);
  }

  // The legal moves from one square to another: {uci, promotion}, several
  // only for a promotion.
  candidates(from, to) {
    return this.chess
      .moves({ square: from, verbose: true })
      .filter((move) => move.to === to)
      .map((move) => ({ uci: move.lan, promotion: move.promotion }));
  }

  // The legal moves: {san, uci}.
  legalMoves() {
    return this.chess.moves({ verbose: true }).map((move) => ({ san: move.san, uci: move.lan }));
  }

  // Plays a move given in UCI text; false when it is not legal.
  play(uci) {
    try {
      this.chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
      return true;
    } catch {
      return false;
    }
  }

  undo() {
    this.chess.undo();
  }

  // The game as it stood after its first ply moves.
  upTo(ply) {
    const game = new StandardGame(this.startFen);
    for (const move of this.history().slice(0, ply)) game.play(move.uci);
    return game;
  }

  // How the rules end the game here, in the words of the engine's rules
  // ("checkmate", "stalemate", ...), or null while it goes on.
  end() {
    const chess = this.chess;
    if (chess.isCheckmate()) return "checkmate";
    if (chess.isStalemate()) return "stalemate";
    if (chess.isInsufficientMaterial()) return "insufficient material";
    if (chess.isThreefoldRepetition()) return "threefold repetition";
    if (chess.isDrawByFiftyMoves()) return "fifty moves";
    return null;
  }

  positionCommand() {
    const moves = this.history().map((move) => move.uci);
    const start = this.startFen === StandardStartFen ? "startpos" : `fen ${this.startFen}`;
    return `position ${start}${moves.length ? " moves " + moves.join(" ") : ""}`;
  }

  // The game in PGN with result ("1-0", "0-1", "1/2-1/2" or "*") and tags
  // ([name, value] pairs).
  pgn(result = "*", tags = []) {
    for (const [name, value] of tags) this.chess.setHeader(name, value);
    this.chess.setHeader("Result", result);
    if (this.startFen !== StandardStartFen) {
      this.chess.setHeader("SetUp", "1");
      this.chess.setHeader("FEN", this.startFen);
    }
    return this.chess.pgn();
  }

  // The SAN of the moves of line (UCI texts) from fen, as far as they are legal.
  lineSan(fen, line) {
    const chess = new Chess(fen);
    const sans = [];
    for (const uci of line) {
      try {
        sans.push(chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] }).san);
      } catch {
        break;
      }
    }
    return sans;
  }
}
