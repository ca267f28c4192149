// The engine's options for each kind of search the page runs, as a map of
// name to value (the engine is sent only those it declares and that changed).

// The options every search sends: the engine plays the game's kind.
export function gameOptions(chess960) {
  return new Map([["UCI_Chess960", chess960 ? "true" : "false"]]);
}

// Vell's move in a game at level (the Level menu's value: "full" or an Elo).
export function levelOptions(chess960, level) {
  const options = gameOptions(chess960);
  options.set("MultiPV", 1);
  if (level === "full") options.set("UCI_LimitStrength", "false");
  else {
    options.set("UCI_LimitStrength", "true");
    options.set("UCI_Elo", level);
  }
  return options;
}

// Full strength, one line: how Vell weighs a position for itself.
export function fullStrengthOptions(chess960) {
  return levelOptions(chess960, "full");
}
