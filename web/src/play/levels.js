// The Level menu: the engine's declared UCI_Elo range in steps of 100 up to
// its top, each number with a word a player understands, and full strength.

const LevelStep = 100; // Elo between two offered levels

// The word for a level: that of the highest band it reaches.
const LevelWords = [
  [0, "beginner"],
  [800, "novice"],
  [1100, "casual"],
  [1400, "improving"],
  [1600, "club"],
  [1900, "strong club"],
  [2100, "expert"],
];

export function levelWord(elo) {
  let word = LevelWords[0][1];
  for (const [from, name] of LevelWords) if (elo >= from) word = name;
  return word;
}

// Fills select with the levels of options (the engine's, by name), when it
// declares UCI_Elo and UCI_LimitStrength.
export function offerLevels(select, options) {
  const elo = options.get("UCI_Elo");
  if (!elo || !options.has("UCI_LimitStrength") || elo.min >= elo.max) return;
  const values = [];
  for (let value = elo.min; value < elo.max; value += LevelStep) values.push(value);
  for (const value of [...values, elo.max]) select.append(new Option(`${value} - ${levelWord(value)}`, String(value)));
}
