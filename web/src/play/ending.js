// How a game on the page ends: by the rules (mate, stalemate, a draw the rules
// declare), by the clock, or by the players (a resignation, a draw agreed, an
// abort). Each end is {by, result, termination, text}: what ended it ("rules",
// "clock", "players", or "record" for a loaded game's result), the PGN result
// ("1-0", "0-1", "1/2-1/2", or "*" for an aborted game), the PGN Termination
// tag ("normal", "time forfeit", "abandoned") and what the page says.

const Side = { w: "White", b: "Black" };
const other = (side) => (side === "w" ? "b" : "w");
const win = (side) => (side === "w" ? "1-0" : "0-1");

// The end the rules find in game, or null while it goes on.
export function rulesEnd(game) {
  const mover = game.turn();
  const draw = (text) => ({ by: "rules", result: "1/2-1/2", termination: "normal", text });
  switch (game.end()) {
    case "checkmate":
      return { by: "rules", result: win(other(mover)), termination: "normal", text: `${Side[mover]} is checkmated: ${Side[other(mover)]} wins.` };
    case "stalemate":
      return draw("Stalemate: a draw.");
    case "insufficient material":
      return draw("Neither side can mate: a draw.");
    case "threefold repetition":
      return draw("Threefold repetition: a draw.");
    case "fifty moves":
      return draw("Fifty moves without a capture or a pawn move: a draw.");
    default:
      return null;
  }
}

// side ("w" or "b") ran out of time; otherCanMate: whether the other side
// has more than its king, without which the game is drawn.
export function flagEnd(side, otherCanMate) {
  if (!otherCanMate) {
    return { by: "clock", result: "1/2-1/2", termination: "time forfeit", text: `${Side[side]} ran out of time, but the other side cannot mate: a draw.` };
  }
  return { by: "clock", result: win(other(side)), termination: "time forfeit", text: `${Side[side]} ran out of time and loses.` };
}

// The person, playing side, resigned.
export function resignEnd(side) {
  return { by: "players", result: win(other(side)), termination: "normal", text: `You resigned: Vell wins with ${Side[other(side)]}.` };
}

export function agreedDrawEnd() {
  return { by: "players", result: "1/2-1/2", termination: "normal", text: "Draw agreed." };
}

export function abortEnd() {
  return { by: "players", result: "*", termination: "abandoned", text: "Game aborted." };
}

// A loaded game's end as written: its result, or null while it is unfinished.
export function recordedEnd(result) {
  return result && result !== "*" ? { by: "record", result, termination: null, text: `The game ended ${result}.` } : null;
}

// True when the side ("w" or "b") has a piece beside its king in fen.
export function hasPiecesBesideKing(fen, side) {
  const placement = fen.split(" ")[0];
  return [...placement].some((c) => /[pnbrq]/i.test(c) && (c === c.toUpperCase()) === (side === "w"));
}
