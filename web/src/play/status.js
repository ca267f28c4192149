// The status line of a game: what happens now, in the words a screen reader
// reads out as it changes.

// "12… Nf6": the last of moves (the game's history) with its number, or
// empty before any.
export function lastMoveText(moves) {
  const last = moves.at(-1);
  return last ? `${last.number}${last.color === "w" ? "." : "…"} ${last.san}` : "";
}

// The status of the page. view: {engine ("loading", "failed" or ready),
// record (the Record on view, or null), over (how the game ended, or null),
// considering (a draw offer), analysing, turn and human ("w" or "b"), note
// (said before the turn), moves (the game's history)}.
export function statusText({ engine, record, over, considering, analysing, turn, human, note, moves }) {
  if (engine !== "ready") return engine === "failed" ? "The engine is not available." : "Loading the engine…";
  if (record) return record.status();
  if (over) return over.text;
  if (considering) return "Vell is considering your draw offer…";
  const side = turn === "w" ? "White" : "Black";
  if (analysing) return `Analysing — ${side} to move.`;
  if (turn !== human) return "Vell is thinking…";
  const played = moves.length ? lastMoveText(moves) : "";
  const before = [note, played ? `Vell played ${played}.` : ""].filter(Boolean).join(" ");
  return `${before ? `${before} ` : ""}Your move (${side}).`;
}
