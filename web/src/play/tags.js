// The PGN tags of a game played on the page: who played it (Vell at its level
// and the person by the name given), when and where, its time control, its
// kind, and how it ended.

// "2024.05.18" for date, as PGN writes dates.
export function pgnDate(date) {
  const two = (n) => String(n).padStart(2, "0");
  return `${date.getFullYear()}.${two(date.getMonth() + 1)}.${two(date.getDate())}`;
}

// The TimeControl tag of a Time menu value: "180+2" for a clock; "-" for a time
// a move, which times only Vell.
export function timeControlTag(setting) {
  const [kind, base, inc] = setting.split(":");
  return kind === "clock" ? `${Number(base) / 1000}+${Number(inc) / 1000}` : "-";
}

// "Vell (level 1200)", or "Vell" at full strength.
export function engineName(level) {
  return level === "full" ? "Vell" : `Vell (level ${level})`;
}

// The tags in order, as [name, value] pairs. game: {human ("w" or "b"), player
// (the person's name, or empty), level, time (the Time menu's value), date,
// site, result, termination (or null while the game goes on)}. The game's
// kind (Variant, SetUp, FEN) is written with its moves.
export function playedTags({ human, player, level, time, date, site, result, termination }) {
  const person = player.trim() || "Player";
  const vell = engineName(level);
  return [
    ["Event", "Casual game"],
    ["Site", site],
    ["Date", pgnDate(date)],
    ["Round", "-"],
    ["White", human === "w" ? person : vell],
    ["Black", human === "w" ? vell : person],
    ["Result", result],
    ["TimeControl", timeControlTag(time)],
    ["Termination", termination ?? "unterminated"],
  ];
}
