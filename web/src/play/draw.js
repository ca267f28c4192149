// A draw offered to Vell: it looks at the position at full strength for a
// fixed amount of work, the same every time, and accepts when it is not
// better there.

// The search Vell makes of the position before it answers.
export const DrawLookGo = "go nodes 250000";

// The most Vell may be ahead, in centipawns from its own view, and still take
// a draw: about level.
const DrawAcceptCp = 15;

// True when Vell takes the draw, from score ({cp} or {mate}, as the engine
// gives it for the side to move), the person being to move.
export function acceptsDraw(score) {
  if (!score) return false;
  if ("mate" in score) return score.mate > 0; // the person mates: Vell takes the draw
  return -score.cp <= DrawAcceptCp;
}
