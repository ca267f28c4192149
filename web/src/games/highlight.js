// The squares the board frames for a move played: where it went from and to,
// and for castling in Chess960, where the king and the rook land, since the
// king may start anywhere and its move is written as taking its own rook.

// move: {san, from, to, color}; chess960: the game's kind.
export function movedSquares(move, chess960) {
  if (chess960 && /^O-O/.test(move.san)) {
    const rank = move.color === "w" ? "1" : "8";
    return /^O-O-O/.test(move.san) ? [`c${rank}`, `d${rank}`] : [`g${rank}`, `f${rank}`];
  }
  return [move.from, move.to];
}
