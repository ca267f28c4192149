// Move numbers and sides of a game's moves, from its start FEN: the side to
// move and the full-move number there decide those of every later move.

// {side: "w"|"b", number} of the side to move in fen.
export function fenTurn(fen) {
  const fields = fen.trim().split(/\s+/);
  const number = Number(fields[5]);
  return { side: fields[1] === "b" ? "b" : "w", number: Number.isInteger(number) && number > 0 ? number : 1 };
}

// The side and move number of the move played at ply index (0: the first move)
// of a game that starts at startFen.
export function plyTurn(startFen, index) {
  const first = fenTurn(startFen);
  const plies = index + (first.side === "b" ? 1 : 0);
  return { color: plies % 2 === 0 ? "w" : "b", number: first.number + Math.floor(plies / 2) };
}

// SAN moves played from fen as text with numbers: "12. Nf3 Nc6" or "12… Nc6 13. Nf3".
export function numberedLine(fen, sans) {
  const parts = [];
  sans.forEach((san, index) => {
    const { color, number } = plyTurn(fen, index);
    if (color === "w") parts.push(`${number}.`);
    else if (index === 0) parts.push(`${number}…`);
    parts.push(san);
  });
  return parts.join(" ");
}
