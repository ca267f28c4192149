// Infinite analysis of the position on view with up to five lines, each with
// its depth, score (White's view) and moves in SAN, and the evaluation bar
// beside the board, which the review sets too.
import { numberedLine } from "../games/numbering.js";
import { barShare, formatScore, whiteScore } from "../uci.js";

const $ = (id) => document.getElementById(id);

// The evaluation bar at a White-view score; level without one.
export function showEvaluation(score) {
  $("eval-bar").querySelector(".eval-white").style.height = `${(barShare(score) * 100).toFixed(1)}%`;
  $("eval-bar").title = score ? `Evaluation ${formatScore(score)} (White's view)` : "Evaluation";
}

export class Analysis {
  // engine: the page's Engine; options(): the options every search sends.
  constructor(engine, options) {
    this.engine = engine;
    this.options = options;
    this.lines = []; // by multipv index, from White's view
  }

  // Analyses game (the game as it stands on view) until told otherwise.
  start(game) {
    this.clear();
    if (["checkmate", "stalemate"].includes(game.end())) {
      this.engine.cancel();
      return;
    }
    const options = this.options();
    options.set("UCI_LimitStrength", "false");
    options.set("MultiPV", Number($("lines").value));
    const fen = game.fen();
    const whiteToMove = game.turn() === "w";
    this.engine.search(options, game.positionCommand(), "go infinite", (info) => {
      if (info.nps !== undefined) $("nps").textContent = `${Math.round(info.nps / 1000)} kN/s`;
      if (!info.pv || !info.pv.length || !info.score || info.score.bound) return;
      const index = (info.multipv || 1) - 1;
      this.lines[index] = { depth: info.depth, score: whiteScore(info.score, whiteToMove), san: numberedLine(fen, game.lineSan(fen, info.pv)) };
      this.show();
    });
  }

  // Stops the engine and takes the lines away.
  stop() {
    this.engine.cancel();
    $("nps").textContent = "";
    this.clear();
  }

  clear() {
    this.lines = [];
    this.show();
  }

  show() {
    const list = $("pv-lines");
    list.replaceChildren();
    for (const line of this.lines) {
      if (!line) continue;
      const item = document.createElement("li");
      for (const [className, text] of [
        ["depth", `d${line.depth}`],
        ["score", formatScore(line.score)],
        ["pv", line.san],
      ]) {
        const part = document.createElement("span");
        part.className = className;
        part.textContent = text;
        item.append(part);
      }
      list.append(item);
    }
    showEvaluation(this.lines[0]?.score);
  }
}
