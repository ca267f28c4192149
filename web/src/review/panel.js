// The review on the page: runs the review worker on a game's PGN with a
// progress bar and a Stop button, then shows the evaluation graph, the marks in
// the move list, the better move as an arrow on the board, each side's summary
// and the annotated PGN to copy. While it is shown the board is a viewer: a
// click on the graph or a move, or the arrow keys, show that position.
import { ARROW_TYPE } from "../../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { MARKER_TYPE } from "../../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import { renderMoves, markSymbol, markWord } from "../movelist.js";
import { movedSquares } from "../games/highlight.js";
import { plyTurn } from "../games/numbering.js";
import { formatScore } from "../uci.js";
import { EvalGraph, steppedPly } from "./graph.js";
import { Reviewer } from "./reviewer.js";

const $ = (id) => document.getElementById(id);

// A review score ({cp} or {mate}, White's view) as the analysis shows scores;
// empty for a mate on the board, which the move's "#" already says.
function scoreText(score) {
  if (!("mate" in score)) return formatScore(score);
  if (score.mate === 0) return "";
  return formatScore({ mate: Math.abs(score.mate), whiteWins: score.mate > 0 });
}

// A record's score as the evaluation bar takes it; a mate on the board (mate
// 0) counts for the side whose winning chances it gives.
function barScore(record) {
  const score = record.score;
  if (!("mate" in score)) return score;
  return { mate: Math.abs(score.mate), whiteWins: score.mate === 0 ? record.winChances > 0 : score.mate > 0 };
}

function isTyping(target) {
  return target instanceof HTMLElement && target.matches("input, textarea, select, [contenteditable]");
}

export class ReviewPanel {
  // board: the page's chessboard; hooks: onOpen() before a review starts,
  // onClose() once the page shows the game again, copy(text, what),
  // status(text), error(message), evaluation(score) for the evaluation bar,
  // view(ply, fen) for the position on the board.
  constructor(board, hooks) {
    this.board = board;
    this.hooks = hooks;
    this.reviewer = new Reviewer("engine/review-worker.js");
    this.graph = new EvalGraph($("review-graph"), (ply) => this.pick(ply));
    this.review = null; // {game, records, annotation, pgn, running, ply}
    $("review-stop").addEventListener("click", () => this.reviewer.stop());
    $("review-close").addEventListener("click", () => this.close());
    $("review-copy").addEventListener("click", () => this.hooks.copy(this.review.pgn, "The annotated PGN"));
    document.addEventListener("keydown", (event) => this.onKey(event));
  }

  // A review is shown, done or running.
  get active() {
    return this.review !== null;
  }

  get running() {
    return this.review?.running ?? false;
  }

  // Reviews game number (from 1) of pgn under limit ({kind, amount}). Until
  // a move is picked, the board follows the review's progress.
  start(pgn, number, limit) {
    this.review = { game: null, records: [], annotation: null, pgn: null, running: true, ply: 0, picked: false };
    this.hooks.onOpen();
    this.showResults(false);
    $("review-progress").hidden = false;
    $("review-progress").value = 0;
    this.showControls();
    this.hooks.status("Reviewing the game…");
    this.reviewer.start(pgn, number, limit, {
      onGame: (game) => this.onGame(game),
      onPosition: (record) => this.onPosition(record),
      onDone: (result) => this.onDone(result),
      onError: (message) => this.onError(message),
    });
  }

  // Back to the game: the review stops and its display goes; with resume, the
  // page goes on with the game (onClose).
  close(resume = true) {
    if (!this.review) return;
    this.reviewer.forget();
    this.review = null;
    this.board.removeArrows();
    this.showResults(false);
    $("review-progress").hidden = true;
    this.showControls();
    if (resume) this.hooks.onClose();
  }

  onGame(game) {
    this.review.game = game;
    $("review-progress").max = game.moves.length + 1;
    this.showResults(true);
    this.select(0);
  }

  onPosition(record) {
    const review = this.review;
    review.records[record.index] = record;
    $("review-progress").value = record.index + 1;
    this.hooks.status(`Reviewing the game: move ${this.moveCount(record.index)} of ${this.moveCount(review.game.moves.length)}…`);
    if (review.picked) this.drawGraph();
    else this.select(record.index);
  }

  // The moves of the game's first plies, counted as players count them.
  moveCount(plies) {
    const game = this.review.game;
    if (plies === 0) return 0;
    return plyTurn(game.startFen, plies - 1).number - plyTurn(game.startFen, 0).number + 1;
  }

  onDone({ stopped, pgn, annotation }) {
    const review = this.review;
    review.running = false;
    review.pgn = pgn;
    review.annotation = annotation;
    $("review-progress").hidden = true;
    this.showControls();
    this.showSummary();
    const analysed = annotation ? annotation.moves.length : 0;
    this.hooks.status(
      stopped
        ? `Review stopped after ${this.moveCount(analysed)} of ${this.moveCount(review.game.moves.length)} moves.`
        : "Review done: pick a move on the graph or in the list.",
    );
    this.select(review.ply);
  }

  onError(message) {
    this.close();
    this.hooks.error(message);
  }

  showResults(shown) {
    $("review-results").hidden = !shown;
    $("review-view").hidden = !shown;
  }

  showControls() {
    const running = this.running;
    $("review-start").disabled = running;
    $("review-stop").disabled = !running;
    $("review-close").hidden = !this.review;
    $("review-copy").disabled = !this.review?.pgn;
  }

  // The judged move of ply, if the annotation has one.
  judged(ply) {
    return this.review.annotation?.moves[ply - 1] ?? null;
  }

  marks() {
    const marks = [];
    for (const move of this.review.annotation?.moves ?? []) marks[move.ply] = move.mark;
    return marks;
  }

  drawGraph() {
    const review = this.review;
    this.graph.draw({
      chances: review.records.map((record) => record.winChances),
      plies: review.game.moves.length,
      marks: this.marks(),
      selected: review.ply,
    });
  }

  // A position picked by the person: the board stays there from now on.
  pick(ply) {
    this.review.picked = true;
    this.select(ply);
  }

  // Shows position ply (0: the start) on the board, the graph and the list.
  select(ply) {
    const review = this.review;
    if (!review || !review.game) return;
    review.ply = Math.max(0, Math.min(review.game.moves.length, ply));
    const game = review.game;
    const move = game.moves[review.ply - 1];
    this.board.setPosition(move ? move.fen : game.startFen, true);
    this.board.removeMarkers(MARKER_TYPE.frame);
    this.board.removeArrows();
    if (move) {
      const played = { san: move.san, from: move.uci.slice(0, 2), to: move.uci.slice(2, 4), ...plyTurn(game.startFen, review.ply - 1) };
      for (const square of movedSquares(played, game.chess960)) this.board.addMarker(MARKER_TYPE.frame, square);
    }
    const judged = this.judged(review.ply);
    const before = review.records[review.ply - 1];
    if (judged?.mark && before?.bestUci) this.board.addArrow(ARROW_TYPE.success, before.bestUci.slice(0, 2), before.bestUci.slice(2, 4));
    this.drawGraph();
    this.showMoves();
    this.describe(review.ply);
    this.hooks.view(review.ply, move ? move.fen : game.startFen);
  }

  showMoves() {
    const review = this.review;
    const moves = review.game.moves.map((move, index) => ({
      san: move.san,
      mark: this.judged(index + 1)?.mark ?? null,
      ...plyTurn(review.game.startFen, index),
    }));
    renderMoves($("moves"), moves, { selected: review.ply, onPick: (ply) => this.pick(ply) });
  }

  // The move on the board in words: its number, mark and evaluation, and the
  // better move for a marked one.
  describe(ply) {
    const review = this.review;
    const text = $("review-move");
    const record = review.records[ply];
    const scored = record && scoreText(record.score);
    const score = scored ? ` (${scored})` : "";
    this.hooks.evaluation(record ? barScore(record) : null);
    if (ply === 0) {
      text.textContent = `Start position${score}`;
      return;
    }
    const move = review.game.moves[ply - 1];
    const { color, number } = plyTurn(review.game.startFen, ply - 1);
    const judged = this.judged(ply);
    const played = `${number}${color === "w" ? "." : "…"} ${move.san}${markSymbol(judged?.mark)}${score}`;
    text.textContent = judged?.mark ? `${played} ${markWord(judged.mark)}: ${judged.better} was better.` : played;
  }

  showSummary() {
    const summary = this.review.annotation?.summary;
    const body = $("review-summary").querySelector("tbody");
    body.replaceChildren();
    if (!summary) return;
    for (const [side, name] of [
      ["white", "White"],
      ["black", "Black"],
    ]) {
      const s = summary[side];
      const row = document.createElement("tr");
      row.dataset.side = side;
      const cells = [name, `${s.accuracy.toFixed(1)}%`, s.averageCentipawnLoss.toFixed(0), s.inaccuracies, s.mistakes, s.blunders];
      for (const value of cells) {
        const cell = document.createElement(value === name ? "th" : "td");
        cell.textContent = String(value);
        row.append(cell);
      }
      body.append(row);
    }
  }

  onKey(event) {
    if (!this.review?.game || isTyping(event.target) || event.altKey || event.ctrlKey || event.metaKey) return;
    const ply = steppedPly(event.key, this.review.ply, this.review.game.moves.length);
    if (ply === null) return;
    event.preventDefault();
    this.pick(ply);
  }
}
