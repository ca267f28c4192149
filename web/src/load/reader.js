// Reading a PGN text into games with the engine's own reader, the one the
// review tool uses: each game comes with its tags and moves, or with why it
// cannot be read (and the line where that is), the others unaffected.
import { loadRules } from "../games/rules.js";

// The games of text: [{number, ok, tags, chess960, startFen, result, moves:
// [{san, uci, fen}]}] for those read, {number, ok: false, error, line} for
// the others.
export async function readGames(text) {
  const rules = await loadRules();
  return rules.loadGames(text);
}

// A tag's value, or null when the game leaves it empty or unknown ("?").
export function tagValue(tags, name) {
  const value = (tags?.[name] ?? "").trim();
  return value === "" || /^[?.]+$/.test(value) ? null : value;
}

// The players of a game by side, null where the tags name none.
export function players(tags) {
  return { w: tagValue(tags, "White"), b: tagValue(tags, "Black") };
}

// A game as the picker names it: "White – Black", then the event, the date
// (unknown parts left out) and the result.
export function gameTitle(game) {
  const { w, b } = players(game.tags);
  const date = tagValue(game.tags, "Date")?.replace(/(\.\?\?)+$/, "");
  const parts = [`${w ?? "?"} – ${b ?? "?"}`, tagValue(game.tags, "Event"), date, game.result];
  return parts.filter(Boolean).join(" · ");
}

// Why a game was not read, as the page says it.
export function unreadReason(game) {
  return `game ${game.number} cannot be read: ${game.error} (line ${game.line})`;
}
