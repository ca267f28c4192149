// A Chess960 game, kept by the engine's own rules (rules.js): its legal moves,
// castling, SAN, FEN, PGN and the end of the game. Castling is played by
// moving the king onto its rook, or onto its landing square when no other move
// of the king goes there, and written in UCI as the king taking its rook.
import { plyTurn } from "./numbering.js";

// The start positions are numbered 0..959 (rules.startFen).
export const SetUpCount = 960;

export function randomSetUp(random = Math.random) {
  return Math.floor(random() * SetUpCount);
}

export class Chess960Game {
  // A game from startFen after moves (UCI texts); throws with the rules' reason
  // when the FEN is no position or a move is not legal.
  constructor(rules, startFen, moves = []) {
    this.rules = rules;
    this.startFen = startFen;
    this.moves = [];
    this.state = rules.position(startFen, true, moves);
    if (!this.state.ok) throw new Error(this.state.error);
    this.moves = moves.slice();
  }

  get chess960() {
    return true;
  }

  turn() {
    return this.state.turn;
  }

  fen() {
    return this.state.fen;
  }

  history() {
    return this.state.history.map((move, index) => ({
      san: move.san,
      uci: move.uci,
      from: move.from,
      to: move.to,
      ...plyTurn(this.startFen, index),
    }));
  }

  // A castling move offers the rook's square, and the king's landing square
  // when the king moves at all.
  targets(square) {
    return this.state.legal
      .filter((move) => move.from === square)
      .flatMap((move) => (move.rook ? [move.rook, move.to] : [move.to]))
      .filter((to) => to !== square);
  }

  // A king's move to a square is an ordinary move when one goes there, else
  // castling onto that rook, else castling that lands there.
  candidates(from, to) {
    const mine = this.state.legal.filter((move) => move.from === from);
    const ordinary = mine.filter((move) => !move.rook && move.to === to);
    if (ordinary.length) return ordinary.map((move) => ({ uci: move.uci, promotion: move.promotion || undefined }));
    const castling = mine.find((move) => move.rook === to) || mine.find((move) => move.rook && move.to === to && to !== from);
    return castling ? [{ uci: castling.uci }] : [];
  }

  // The legal moves: {san, uci}, castling as the king taking its rook.
  legalMoves() {
    return this.state.legal.map((move) => ({ san: move.san, uci: move.uci }));
  }

  play(uci) {
    if (!this.state.legal.some((move) => move.uci === uci)) return false;
    this.moves.push(uci);
    this.state = this.rules.position(this.startFen, true, this.moves);
    return true;
  }

  undo() {
    if (this.moves.length === 0) return;
    this.moves.pop();
    this.state = this.rules.position(this.startFen, true, this.moves);
  }

  // The game as it stood after its first ply moves.
  upTo(ply) {
    return new Chess960Game(this.rules, this.startFen, this.moves.slice(0, ply));
  }

  end() {
    return this.state.end;
  }

  positionCommand() {
    return `position fen ${this.startFen}${this.moves.length ? " moves " + this.moves.join(" ") : ""}`;
  }

  // The game in PGN with result and tags ([name, value] pairs), as the
  // engine's PGN code writes it.
  pgn(result = "*", tags = []) {
    return this.rules.pgn(this.startFen, true, this.moves, result, tags);
  }

  lineSan(fen, line) {
    return this.rules.position(fen, true, line).history.map((move) => move.san);
  }
}
