// The clock times of a loaded game, as sites write them in its comments:
// "[%clk 0:02:58]" (or with tenths, "0:00:09.3") after each move for the mover's
// time left, and "[%emt 0:00:04]" for the time a move took. The time a move
// took comes from %emt where given, else from the mover's clock before and
// after it and the increment of the TimeControl tag ("180+2"), from each
// side's second move on.

// Seconds of an "h:mm:ss", "mm:ss" or "ss" text (tenths allowed), or null.
export function clockSeconds(text) {
  if (!/^\d+(:\d{1,2}){0,2}(\.\d+)?$/.test(text)) return null;
  return text.split(":").reduce((total, part) => total * 60 + Number(part), 0);
}

// The seconds of the command name ("clk", "emt") in comment, or null.
export function commandSeconds(comment, name) {
  const match = new RegExp(`\\[%${name}\\s+([\\d:.]+)\\s*\\]`).exec(comment ?? "");
  return match ? clockSeconds(match[1]) : null;
}

// {base, increment} in seconds from a TimeControl tag such as "180+2" or
// "300"; null for none, "-", "?" or a control of moves per period.
export function timeControl(tag) {
  const match = /^\s*(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?\s*$/.exec(tag ?? "");
  return match ? { base: Number(match[1]), increment: Number(match[2] ?? 0) } : null;
}

// Seconds as a clock shows them: "2:58", "1:02:58"; with tenths below ten
// seconds when the time has them ("0:09.3").
export function clockText(seconds) {
  const whole = Math.floor(seconds);
  const tenths = Math.round((seconds - whole) * 10);
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = String(whole % 60).padStart(2, "0");
  const text = h ? `${h}:${String(m).padStart(2, "0")}:${s}` : `${m}:${s}`;
  return seconds < 10 && tenths > 0 && tenths < 10 ? `${text}.${tenths}` : text;
}

// The time a move took as the move list shows it: "0.4 s", "12 s", "1:05".
export function spentText(seconds) {
  if (seconds < 10) return `${(Math.round(seconds * 10) / 10).toFixed(1)} s`;
  if (seconds < 60) return `${Math.round(seconds)} s`;
  return clockText(Math.round(seconds));
}

// For each ply (index 0: the first move) of a game whose comments (by ply,
// [0] before the first move) hold clock commands: {left, spent} in seconds,
// either null where the game does not tell. firstSide: "w" or "b", to move at
// the start; control: timeControl's answer, or null.
export function moveTimes(comments, plies, firstSide, control) {
  const times = [];
  // Each side's time left after its last move; before its first, unknown:
  // sites start a side's clock only once it has moved.
  const last = {};
  for (let ply = 1; ply <= plies; ply++) {
    const side = (ply % 2 === 1) === (firstSide === "w") ? "w" : "b";
    const left = commandSeconds(comments[ply], "clk");
    let spent = commandSeconds(comments[ply], "emt");
    if (spent === null && left !== null && last[side] !== undefined) {
      spent = Math.max(0, last[side] - left + (control?.increment ?? 0));
    }
    if (left !== null) last[side] = left;
    times.push({ left, spent });
  }
  return times;
}
