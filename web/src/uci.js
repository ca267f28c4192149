// Reading the engine's protocol text: the option declarations of its "uci"
// answer and its "info" lines. Pure functions, shared by the page and its tests.

// "option name <name> type <type> [default x] [min m] [max n] [var v]..." into
// {name, type, default, min, max, vars}. Names may hold spaces; so may defaults
// of string options, which end at the line's end.
export function parseOption(line) {
  const match = /^option name (.+?) type (\w+)(.*)$/.exec(line.trim());
  if (!match) return null;
  const option = { name: match[1], type: match[2], vars: [] };
  const rest = match[3].trim().split(/\s+/).filter(Boolean);
  for (let i = 0; i < rest.length; i += 2) {
    const key = rest[i];
    const value = rest[i + 1];
    if (value === undefined) break;
    if (key === "var") option.vars.push(value);
    else if (key === "min" || key === "max") option[key] = Number(value);
    else if (key === "default") option.default = option.type === "spin" ? Number(value) : value;
  }
  return option;
}

// The declared options by name, from the lines of a "uci" answer.
export function parseOptions(lines) {
  const options = new Map();
  for (const line of lines) {
    const option = parseOption(line);
    if (option) options.set(option.name, option);
  }
  return options;
}

const NumberFields = ["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull", "currmovenumber"];

// An "info" line into its fields: numbers as numbers, the score as
// {cp} or {mate} with an optional bound, the principal variation as a list of
// moves. Fields it does not know are skipped; null for other lines.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "info") return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (NumberFields.includes(word) && i + 1 < words.length) {
      const value = Number(words[i + 1]);
      if (Number.isFinite(value)) info[word] = value;
      i++;
    } else if (word === "score" && i + 2 < words.length) {
      const kind = words[i + 1];
      const value = Number(words[i + 2]);
      if ((kind === "cp" || kind === "mate") && Number.isFinite(value)) info.score = { [kind]: value };
      i += 2;
      if (info.score && (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound")) {
        info.score.bound = words[i + 1] === "lowerbound" ? "lower" : "upper";
        i++;
      }
    } else if (word === "currmove" && i + 1 < words.length) {
      info.currmove = words[++i];
    } else if (word === "pv") {
      info.pv = words.slice(i + 1).filter((w) => /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(w));
      break;
    } else if (word === "string") {
      break;
    }
  }
  return info;
}

// "bestmove e2e4 [ponder e7e5]" into the move; null for "bestmove 0000" (no
// legal move), undefined for any other line.
export function parseBestMove(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "bestmove") return undefined;
  const move = words[1];
  return move && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move) ? move : null;
}

// A score from the side to move's view turned to White's view: {cp} in
// centipawns, or {mate, whiteWins} with mate counting moves (0: already mated,
// which the engine says of the side to move).
export function whiteScore(score, whiteToMove) {
  if (!score) return null;
  const sign = whiteToMove ? 1 : -1;
  if (!("mate" in score)) return { cp: sign * score.cp };
  const whiteWins = score.mate === 0 ? !whiteToMove : sign * score.mate > 0;
  return { mate: Math.abs(score.mate), whiteWins };
}

// A White-view score as text: pawns with a sign, or "#n" / "#-n" for a mate
// that White or Black gives.
export function formatScore(score) {
  if (!score) return "";
  if ("mate" in score) return `#${score.whiteWins ? "" : "-"}${score.mate}`;
  const pawns = (score.cp / 100).toFixed(2);
  return score.cp > 0 ? `+${pawns}` : pawns;
}

// White's share of the evaluation bar, 0..1: half at equality, near full at
// +8 pawns and beyond, full for White's mate.
export function barShare(score) {
  if (!score) return 0.5;
  if ("mate" in score) return score.whiteWins ? 1 : 0;
  const pawns = Math.max(-8, Math.min(8, score.cp / 100));
  return 0.5 + 0.5 * Math.tanh(pawns / 3);
}
