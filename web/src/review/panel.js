// The review on the page: runs the review worker on a game's PGN with a
// progress bar and a Stop button, then shows the evaluation graph, the marks
// (and, on request, the evaluations) in the move list, each side's summary and
// the annotated PGN to copy. While it is shown the board is a viewer: a click
// on the graph, a move or a key moment, or the arrow keys, show that position;
// a marked move shows the better move as an arrow, with its evaluation and its
// line, whose moves can be stepped through on the board, and the review's
// words on the move (the reason for its mark, a book move, a good move).
// "Practise mistakes" then hands the board to the practice (../practice/).
import { ARROW_TYPE } from "../../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { MARKER_TYPE } from "../../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import { renderMoves, markWord } from "../movelist.js";
import { movedSquares } from "../games/highlight.js";
import { numberedLine, plyTurn } from "../games/numbering.js";
import { loadRules } from "../games/rules.js";
import { openingText } from "../load/reader.js";
import { Practice } from "../practice/practice.js";
import { store, stored } from "../page/storage.js";
import { EvalGraph, steppedPly } from "./graph.js";
import { keyMoments } from "./moments.js";
import { moveNotes } from "./notes.js";
import { playedText, shownMark } from "./played.js";
import { Reviewer } from "./reviewer.js";
import { barScore, scoreText } from "./score.js";

// The review kept across a reload, and the move on view in it.
const KeptKey = "review";
const KeptPlyKey = "review.ply";

const $ = (id) => document.getElementById(id);

// The limit in words, for the status line.
function limitText({ kind, amount }) {
  if (kind === "depth") return `depth ${amount}`;
  if (kind === "nodes") return `${amount.toLocaleString("en")} nodes`;
  return `${amount / 1000} s`;
}

function isTyping(target) {
  return target instanceof HTMLElement && target.matches("input, textarea, select, [contenteditable]");
}

export class ReviewPanel {
  // board: the page's chessboard; hooks: onOpen() before a review starts,
  // onClose() once the page shows the game again, copy(text, what),
  // status(text), error(message), evaluation(score) for the evaluation bar,
  // view(ply, fen) for the position on the board, refresh() when practice
  // starts or ends.
  constructor(board, hooks) {
    this.board = board;
    this.hooks = hooks;
    this.reviewer = new Reviewer("engine/review-worker.js");
    this.graph = new EvalGraph($("review-graph"), (ply) => this.pick(ply));
    this.practice = new Practice(board, {
      judge: (index, uci) => this.reviewer.judge(index, uci, this.review.limit),
      status: (text) => this.hooks.status(text),
      asked: (ply, fen) => this.showAsked(ply, fen),
      onEnd: () => this.afterPractice(),
    });
    // {source, game, limit, records, annotation, pgn, running, ply, picked,
    // line}; source: {pgn, number} of the game reviewed; line: the better
    // line's move on the board, {ply, step, fens} while one is.
    this.review = null;
    $("review-stop").addEventListener("click", () => this.reviewer.stop());
    $("review-close").addEventListener("click", () => this.close());
    $("review-copy").addEventListener("click", () => this.hooks.copy(this.review.pgn, "The annotated PGN"));
    $("review-evals").addEventListener("change", () => this.review?.game && this.showMoves());
    $("practice-start").addEventListener("click", () => this.startPractice());
    document.addEventListener("keydown", (event) => this.onKey(event));
  }

  // A review is shown, done or running.
  get active() {
    return this.review !== null;
  }

  get running() {
    return this.review?.running ?? false;
  }

  get practising() {
    return this.practice.active;
  }

  // A move typed while practising: null when it is tried, else what to say.
  typedMove(text) {
    return this.practice.typedMove(text);
  }

  // Reviews game number (from 1) of pgn under limit ({kind, amount}; kind
  // "default" for the review core's own). Until a move is picked, the board
  // follows the review's progress.
  start(pgn, number, limit) {
    this.practice.end(); // a new review ends any practice on the last one
    store(KeptKey, null);
    this.review = { source: { pgn, number }, game: null, limit, records: [], annotation: null, pgn: null, running: true, ply: 0, picked: false, line: null };
    this.hooks.onOpen();
    this.showResults(false);
    $("review-progress").hidden = false;
    $("review-progress").value = 0;
    this.showControls();
    this.hooks.status("Reviewing the game…");
    this.reviewer.start(pgn, number, limit, {
      onGame: (game, used) => this.onGame(game, used),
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
    store(KeptKey, null);
    if (this.practice.active) this.practice.end();
    this.board.removeArrows();
    this.showResults(false);
    $("review-progress").hidden = true;
    this.showControls();
    if (resume) this.hooks.onClose();
  }

  // The board's move input: only practice takes moves during a review.
  boardInput(event) {
    return this.practice.active ? this.practice.boardInput(event) : false;
  }

  onGame(game, limit) {
    this.review.game = game;
    this.review.limit = limit;
    $("review-progress").max = game.moves.length + 1;
    this.showResults(true);
    this.select(0);
  }

  // A position analysed; with several workers they come in any order. The
  // review counts the moves of both sides, as its annotated game does.
  onPosition(record) {
    const review = this.review;
    review.records[record.index] = record;
    const analysed = review.records.filter(Boolean).length;
    $("review-progress").value = analysed;
    this.hooks.status(`Reviewing the game at ${limitText(review.limit)} a position: ${Math.max(0, analysed - 1)} of ${review.game.moves.length} moves…`);
    if (review.picked) this.drawGraph();
    else this.select(this.analysedRun() - 1);
  }

  // How many positions from the start have all been analysed.
  analysedRun() {
    const records = this.review.records;
    let run = 0;
    while (records[run]) run++;
    return run;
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
      stopped ? `Review stopped after ${analysed} of ${review.game.moves.length} moves.` : "Review done: pick a move on the graph or in the list.",
    );
    if (annotation) this.keep();
    this.select(review.ply);
  }

  // Keeps the review done for the next visit.
  keep() {
    const { source, game, limit, records, annotation, pgn } = this.review;
    store(KeptKey, { source, game, limit, records, annotation, pgn });
  }

  // Shows again the review kept of the game whose PGN text and number are
  // given, if there is one.
  restore(pgn, number) {
    const kept = stored(KeptKey);
    if (!kept || kept.source.pgn !== pgn || kept.source.number !== number) return;
    this.hooks.onOpen();
    this.review = { ...kept, running: false, ply: stored(KeptPlyKey) ?? 0, picked: true, line: null };
    $("review-progress").max = kept.game.moves.length + 1;
    this.showResults(true);
    this.showControls();
    this.showSummary();
    this.hooks.status("Review done: pick a move on the graph or in the list.");
    this.select(this.review.ply);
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
    const practising = this.practice.active;
    $("review-start").disabled = running || practising;
    $("review-stop").disabled = !running;
    $("review-close").hidden = !this.review;
    $("review-copy").disabled = !this.review?.pgn;
    $("practice-start").disabled = !this.review?.annotation || running || practising;
  }

  // The judged move of ply, if the annotation has one.
  judged(ply) {
    return this.review.annotation?.moves[ply - 1] ?? null;
  }

  // The marks by ply, the good moves' among them.
  marks() {
    const marks = [];
    for (const move of this.review.annotation?.moves ?? []) marks[move.ply] = shownMark(move);
    return marks;
  }

  drawGraph() {
    const review = this.review;
    this.graph.draw({
      chances: review.records.slice(0, this.analysedRun()).map((record) => record.winChances),
      plies: review.game.moves.length,
      marks: this.marks(),
      selected: review.ply,
      turn: (ply) => plyTurn(review.game.startFen, ply - 1),
      tip: (ply) => this.tipText(ply),
    });
  }

  // The graph's tooltip of position ply: the move, its evaluation and mark.
  tipText(ply) {
    const review = this.review;
    const record = review.records[ply];
    const score = record ? scoreText(record.score) : "";
    const mark = shownMark(this.judged(ply));
    const parts = [ply === 0 ? "Start" : this.playedText(ply)];
    if (score) parts.push(score);
    if (mark) parts.push(markWord(mark));
    return parts.join("  ");
  }

  // "12… Nh5??": the move of ply with its number and mark.
  playedText(ply) {
    return playedText(this.review.game, ply, shownMark(this.judged(ply)));
  }

  // The FEN of position ply of the game.
  fenAt(ply) {
    const game = this.review.game;
    return ply === 0 ? game.startFen : game.moves[ply - 1].fen;
  }

  // The FEN of the position on the board: practice's, a better line's move, or
  // the game's move on view.
  shownFen() {
    const review = this.review;
    if (this.practice.active && this.practice.run.position) return this.practice.run.position.fen();
    if (review.line) return review.line.fens[review.line.step];
    return this.fenAt(review.ply);
  }

  // A position picked by the person: the board stays there from now on.
  pick(ply) {
    this.review.picked = true;
    this.select(ply);
  }

  // Shows position ply (0: the start) on the board, the graph and the list.
  select(ply) {
    const review = this.review;
    if (!review || !review.game || this.practice.active) return;
    review.ply = Math.max(0, Math.min(review.game.moves.length, ply));
    review.line = null;
    const game = review.game;
    const move = game.moves[review.ply - 1];
    this.board.setPosition(this.fenAt(review.ply), true);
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
    this.showMomentOnView();
    this.describe(review.ply);
    store(KeptPlyKey, review.ply);
    this.hooks.view(review.ply, move ? move.fen : game.startFen);
  }

  // Practice shows the position before the mistake at ply: the move list and
  // the FEN line follow it.
  showAsked(ply, fen) {
    this.review.ply = ply - 1;
    this.showMoves();
    this.hooks.view(ply - 1, fen);
  }

  frame(uci) {
    this.board.addMarker(MARKER_TYPE.frame, uci.slice(0, 2));
    this.board.addMarker(MARKER_TYPE.frame, uci.slice(2, 4));
  }

  showMoves() {
    const review = this.review;
    const withEvaluations = $("review-evals").checked;
    const moves = review.game.moves.map((move, index) => {
      const record = withEvaluations ? review.records[index + 1] : null;
      return {
        san: move.san,
        mark: shownMark(this.judged(index + 1)),
        evaluation: record ? scoreText(record.score) : null,
        ...plyTurn(review.game.startFen, index),
      };
    });
    renderMoves($("moves"), moves, { selected: review.ply, onPick: (ply) => this.pick(ply) });
  }

  // The move on the board in words: its number, mark and evaluation; for a
  // marked move, the better move with its evaluation and its line, each of
  // whose moves shows its position on the board when clicked.
  describe(ply) {
    const review = this.review;
    const text = $("review-move");
    const record = review.records[ply];
    const scored = record && scoreText(record.score);
    const score = scored ? ` (${scored})` : "";
    this.hooks.evaluation(record ? barScore(record) : null);
    const better = $("review-better");
    better.replaceChildren();
    better.hidden = true;
    if (ply === 0) {
      text.textContent = `Start position${score}`;
      return;
    }
    const judged = this.judged(ply);
    const played = `${this.playedText(ply)}${score}`;
    text.textContent = judged?.mark ? `${played} ${markWord(judged.mark)}.` : played;
    const before = review.records[ply - 1];
    if (judged?.mark && before?.line?.length) this.showBetterLine(ply, before);
    this.showNotes(judged);
  }

  // The review's other words on the move, a line each.
  showNotes(judged) {
    const box = $("review-notes");
    box.replaceChildren(
      ...moveNotes(judged).map((text) => {
        const line = document.createElement("p");
        line.textContent = text;
        return line;
      }),
    );
  }

  // The key moments, each its move as a button that shows it and what the
  // review says of it.
  showMoments() {
    const list = $("review-moments");
    const moments = keyMoments(this.review.game, this.review.annotation);
    list.replaceChildren(
      ...moments.map(({ ply, move, words }) => {
        const item = document.createElement("li");
        const button = document.createElement("button");
        button.type = "button";
        button.className = `moment mark-${shownMark(this.judged(ply))}`;
        button.dataset.ply = String(ply);
        button.textContent = move;
        button.addEventListener("click", () => this.pick(ply));
        const said = document.createElement("span");
        said.className = "moment-words";
        said.textContent = words;
        item.append(button, " ", said);
        return item;
      }),
    );
    $("review-moments-box").hidden = moments.length === 0;
    this.showMomentOnView();
  }

  // Marks the key moment on view, if the move on view is one.
  showMomentOnView() {
    for (const button of $("review-moments").querySelectorAll(".moment")) {
      const current = Number(button.dataset.ply) === this.review.ply;
      button.classList.toggle("selected", current);
      button.setAttribute("aria-current", String(current));
    }
  }

  // "Better: 12… Rf8 (+0.20)", then the line as buttons.
  showBetterLine(ply, record) {
    const box = $("review-better");
    const fen = this.fenAt(ply - 1);
    const scored = scoreText(record.score);
    box.append(`Better: ${numberedLine(fen, record.line.slice(0, 1))}${scored ? ` (${scored})` : ""}. Line:`);
    record.line.forEach((san, step) => {
      const { color, number } = plyTurn(fen, step);
      if (color === "w" || step === 0) box.append(` ${number}${color === "w" ? "." : "…"}`);
      const button = document.createElement("button");
      button.type = "button";
      button.className = "line-move";
      button.dataset.step = String(step);
      button.textContent = san;
      button.addEventListener("click", () => this.showLineStep(ply, step));
      box.append(" ", button);
    });
    box.hidden = false;
  }

  // Shows the position after step + 1 moves of the better line of the marked
  // move at ply; the line's positions come from the engine's own rules.
  async showLineStep(ply, step) {
    const review = this.review;
    const record = review.records[ply - 1];
    if (!review.line || review.line.ply !== ply) {
      const rules = await loadRules();
      const game = review.game;
      const before = game.moves.slice(0, ply - 1).map((move) => move.uci);
      const fens = record.lineUci.map((_, k) => rules.position(game.startFen, game.chess960, [...before, ...record.lineUci.slice(0, k + 1)]).fen);
      if (this.review !== review || review.ply !== ply) return;
      review.line = { ply, step, fens };
    }
    review.line.step = step;
    this.board.setPosition(review.line.fens[step], true);
    this.board.removeMarkers(MARKER_TYPE.frame);
    this.board.removeArrows();
    this.frame(record.lineUci[step]);
    for (const button of $("review-better").querySelectorAll(".line-move")) {
      button.classList.toggle("selected", Number(button.dataset.step) === step);
    }
  }

  showSummary() {
    this.showMoments();
    const opening = openingText(this.review.annotation?.opening);
    $("review-opening").textContent = opening ? `Opening: ${opening}` : "";
    $("review-opening").hidden = !opening;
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

  startPractice() {
    const review = this.review;
    if (!review?.annotation || review.running) return;
    $("review-view").hidden = true;
    this.board.removeMarkers(MARKER_TYPE.frame);
    this.board.removeArrows();
    this.practice.start(review, $("practice-side").value);
    this.showControls();
    this.hooks.refresh();
  }

  afterPractice() {
    if (!this.review) return; // the review was closed with it
    $("review-view").hidden = false;
    this.showControls();
    this.select(this.review.ply);
    this.hooks.status("Review done: pick a move on the graph or in the list.");
    this.hooks.refresh();
  }

  onKey(event) {
    if (!this.review?.game || this.practice.active || isTyping(event.target) || event.altKey || event.ctrlKey || event.metaKey) return;
    const review = this.review;
    // Inside a better line the side arrows step through it.
    if (review.line && (event.key === "ArrowLeft" || event.key === "ArrowRight")) {
      event.preventDefault();
      const step = review.line.step + (event.key === "ArrowRight" ? 1 : -1);
      if (step < 0) this.select(review.ply);
      else this.showLineStep(review.line.ply, Math.min(step, review.line.fens.length - 1));
      return;
    }
    const ply = steppedPly(event.key, review.ply, review.game.moves.length);
    if (ply === null) return;
    event.preventDefault();
    this.pick(ply);
  }
}
