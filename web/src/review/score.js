// A review score ({cp} or {mate}, White's view, as the review core writes it)
// in the page's words.
import { formatScore } from "../uci.js";

// As the analysis shows scores ("+0.35", "#-3"); empty for a mate on the
// board, which the move's "#" already says.
export function scoreText(score) {
  if (!("mate" in score)) return formatScore(score);
  if (score.mate === 0) return "";
  return formatScore({ mate: Math.abs(score.mate), whiteWins: score.mate > 0 });
}

// A record's score as the evaluation bar takes it; a mate on the board (mate
// 0) counts for the side whose winning chances it gives.
export function barScore(record) {
  const score = record.score;
  if (!("mate" in score)) return score;
  return { mate: Math.abs(score.mate), whiteWins: score.mate === 0 ? record.winChances > 0 : score.mate > 0 };
}
