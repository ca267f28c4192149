// The page's side of the review workers (engine/review-worker.js): a review
// spreads the positions of a game over as many workers as the machine has
// cores (navigator.hardwareConcurrency, at most MostWorkers), handing the next
// position to whichever worker is free, so that positions come back in any
// order; once all are in, or the review is stopped, the first worker puts the
// others' records beside its own and annotates the run of positions analysed
// from the start. Each position is searched afresh, so the annotated game is
// the same, byte for byte, whatever the number of workers. The first worker
// then judges the moves tried in practice. The workers start on the first
// review.

export const MostWorkers = 8;

// The workers a review uses here.
export function workerCount() {
  return Math.max(1, Math.min(MostWorkers, navigator.hardwareConcurrency || 1));
}

export class Reviewer {
  constructor(workerUrl, count = workerCount()) {
    this.workerUrl = workerUrl;
    this.count = count;
    this.workers = [];
    // The review whose messages count: {id, handlers, game, next, total,
    // texts, busy, stopped, annotating}.
    this.current = null;
    this.judging = new Map(); // id -> {resolve, reject} of each move being judged
    this.nextId = 1;
  }

  // Reviews game number (from 1) of pgn under limit ({kind: "default"|
  // "movetime"|"depth"|"nodes", amount}). handlers: onGame(game, limit),
  // onPosition(record) for each position as it comes, onDone({stopped, pgn,
  // annotation}), onError(message). A new review replaces a running one, whose
  // later messages are dropped.
  start(pgn, number, limit, handlers) {
    if (!this.workers.length && !this.startWorkers(handlers)) return;
    const id = this.nextId++;
    this.current = { id, handlers, game: null, next: 0, total: 0, texts: [], busy: 0, stopped: false, annotating: false };
    for (const worker of this.workers) worker.postMessage({ type: "load", id, pgn, game: number, limit });
  }

  // Stops handing out positions; once the workers have finished theirs, what
  // is done is annotated and arrives through onDone.
  stop() {
    if (!this.current) return;
    this.current.stopped = true;
    this.finishIfDone();
  }

  // Judges uci, tried instead of the move played from position index of the
  // game last reviewed, under limit; resolves with the core's verdict
  // ({legal, san, mark, drop, score, replyLine, bestScore, bestLine}).
  judge(index, uci, limit) {
    if (!this.workers.length) return Promise.reject(new Error("no game has been reviewed"));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.judging.set(id, { resolve, reject });
      this.workers[0].postMessage({ type: "judge", id, index, uci, limit });
    });
  }

  // Drops the running review's messages from now on.
  forget() {
    this.current = null;
  }

  get running() {
    return this.current !== null;
  }

  startWorkers(handlers) {
    try {
      for (let k = 0; k < this.count; k++) {
        const worker = new Worker(this.workerUrl);
        worker.onmessage = (event) => this.receive(worker, event.data);
        worker.onerror = (event) => this.failed(event);
        this.workers.push(worker);
      }
      document.body.dataset.reviewWorkers = String(this.count);
    } catch (error) {
      this.workers = [];
      handlers.onError(`The review could not be loaded: ${error.message || error}`);
      return false;
    }
    return true;
  }

  failed(event) {
    event.preventDefault();
    const current = this.current;
    const message = `The review could not be loaded: ${event.message || "its script failed"}`;
    for (const worker of this.workers) worker.terminate();
    this.current = null;
    this.workers = [];
    for (const pending of this.judging.values()) pending.reject(new Error(message));
    this.judging.clear();
    current?.handlers.onError(message);
  }

  receive(worker, message) {
    if (this.judging.has(message.id)) return this.settleJudging(message);
    const run = this.current;
    if (!run || message.id !== run.id) return;
    switch (message.type) {
      case "game":
        if (!run.game) {
          run.game = message.game;
          run.total = message.game.moves.length + 1;
          run.handlers.onGame(message.game, message.limit);
        }
        this.handOut(worker, run);
        break;
      case "position":
        run.busy--;
        run.texts[message.record.index] = message.text;
        run.handlers.onPosition(message.record);
        if (this.current === run) this.handOut(worker, run);
        break;
      case "done":
        this.current = null;
        run.handlers.onDone({ stopped: run.stopped, pgn: message.pgn, annotation: message.annotation });
        break;
      case "error":
        this.current = null;
        run.handlers.onError(message.message);
        break;
    }
  }

  // Gives worker the next position, or, when none is left, annotates once
  // every worker is done.
  handOut(worker, run) {
    if (!run.stopped && run.next < run.total) {
      run.busy++;
      worker.postMessage({ type: "analyse", id: run.id, index: run.next++ });
      return;
    }
    this.finishIfDone();
  }

  finishIfDone() {
    const run = this.current;
    if (!run || run.annotating || run.busy > 0 || (!run.stopped && run.next < run.total)) return;
    run.annotating = true;
    const records = run.texts.flatMap((text, index) => (text === undefined ? [] : [{ index, text }]));
    this.workers[0].postMessage({ type: "annotate", id: run.id, records });
  }

  settleJudging(message) {
    const pending = this.judging.get(message.id);
    this.judging.delete(message.id);
    if (message.type === "verdict") pending.resolve(message.verdict);
    else pending.reject(new Error(message.message));
  }
}
