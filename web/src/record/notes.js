// What a loaded game holds beside its moves, as the move list shows it: the
// players' comments without the commands that sites add to them ("[%clk ...]",
// "[%csl ...]"), their NAGs as glyphs, and their variations as movetext.

// The glyphs of the NAGs that have one; others are not shown.
const NagGlyphs = {
  1: "!",
  2: "?",
  3: "!!",
  4: "??",
  5: "!?",
  6: "?!",
  7: "□",
  10: "=",
  13: "∞",
  14: "⩲",
  15: "⩱",
  16: "±",
  17: "∓",
  18: "+−",
  19: "−+",
  22: "⨀",
  23: "⨀",
  32: "⟳",
  33: "⟳",
  36: "↑",
  37: "↑",
  40: "→",
  41: "→",
  132: "⇆",
  133: "⇆",
  146: "N",
};

// A comment as read, without its "[%...]" commands and with blanks squeezed;
// empty when nothing else is in it.
export function commentText(comment) {
  return (comment ?? "").replace(/\[%[^\]]*\]/g, " ").replace(/\s+/g, " ").trim();
}

// The glyphs of nags (numbers), joined: "!?", "±".
export function nagText(nags) {
  return (nags ?? []).map((nag) => NagGlyphs[nag] ?? "").join("");
}

// A variation's movetext on one line.
export function variationText(text) {
  return text.replace(/\s+/g, " ").trim();
}
