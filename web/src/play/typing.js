// A move typed rather than played on the board: in SAN ("Nf3", "exd5",
// "e8=Q", "O-O", with or without its check sign or "!?"-style marks) or in
// coordinates ("g1f3", "e7e8q"; in Chess960 castling as the king's move onto
// its rook or onto its landing square).

// The text without what a move may carry besides its name: check and mate
// signs, "!"/"?" marks, an "e.p.", blanks; zeros for castling read as O's.
function bare(text) {
  return text
    .trim()
    .replace(/\s*e\.p\.$/i, "")
    .replace(/[+#!?]+$/, "")
    .replace(/^0-0(-0)?$/, (castle) => castle.replace(/0/g, "O"))
    .replace(/\s+/g, "");
}

// SAN without its "=" before a promotion's piece and its signs.
function plainSan(san) {
  return bare(san).replace("=", "");
}

// The UCI text of the legal move that text names, among moves ({san, uci},
// the position's legal moves); null when it names none or several. A SAN
// whose piece letter is typed in small letters ("nf3") counts when no other
// move reads so.
export function typedMove(text, moves) {
  const word = bare(text);
  if (!word) return null;
  const exact = moves.filter((move) => plainSan(move.san) === word.replace("=", ""));
  if (exact.length === 1) return exact[0].uci;
  const lower = word.toLowerCase();
  const coordinates = moves.filter((move) => move.uci === lower);
  if (coordinates.length === 1) return coordinates[0].uci;
  // The king's move to its landing square, where the game writes castling as
  // the king taking its rook (Chess960).
  const castling = moves.filter((move) => /^O-O/.test(move.san) && landing(move) === lower);
  if (castling.length === 1) return castling[0].uci;
  const loose = moves.filter((move) => plainSan(move.san).toLowerCase() === lower.replace("=", ""));
  return loose.length === 1 ? loose[0].uci : null;
}

// "e1g1" for a castling move written "e1h1" (king takes rook): the king's
// landing square, g or c on its rank.
function landing(move) {
  const rank = move.uci[1];
  return `${move.uci.slice(0, 2)}${/^O-O-O/.test(move.san) ? "c" : "g"}${rank}`;
}
