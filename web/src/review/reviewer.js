// The page's side of the review worker (engine/review-worker.js): starts a
// review of a PGN text, hears its progress, and stops it between two positions;
// then judges the moves tried in practice. The worker starts on the first review.

export class Reviewer {
  constructor(workerUrl) {
    this.workerUrl = workerUrl;
    this.worker = null;
    this.current = null; // {id, handlers} of the review whose messages count
    this.judging = new Map(); // id -> {resolve, reject} of each move being judged
    this.nextId = 1;
  }

  // Reviews game number (from 1) of pgn under limit ({kind: "default"|
  // "movetime"|"depth"|"nodes", amount}). handlers: onGame(game, limit), onPosition(record),
  // onDone({stopped, pgn, annotation}), onError(message). A new review
  // replaces a running one, whose later messages are dropped.
  start(pgn, number, limit, handlers) {
    if (!this.worker && !this.startWorker(handlers)) return;
    const id = this.nextId++;
    this.current = { id, handlers };
    this.worker.postMessage({ type: "review", id, pgn, game: number, limit });
  }

  // Stops the running review after the position it analyses; what is done is
  // annotated and arrives through onDone.
  stop() {
    if (this.current) this.worker.postMessage({ type: "stop", id: this.current.id });
  }

  // Judges uci, tried instead of the move played from position index of the
  // game last reviewed, under limit; resolves with the core's verdict
  // ({legal, san, mark, drop, score, replyLine, bestScore, bestLine}).
  judge(index, uci, limit) {
    if (!this.worker) return Promise.reject(new Error("no game has been reviewed"));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.judging.set(id, { resolve, reject });
      this.worker.postMessage({ type: "judge", id, index, uci, limit });
    });
  }

  // Drops the running review's messages from now on and stops it.
  forget() {
    this.stop();
    this.current = null;
  }

  get running() {
    return this.current !== null;
  }

  startWorker(handlers) {
    try {
      this.worker = new Worker(this.workerUrl);
    } catch (error) {
      handlers.onError(`The review could not be loaded: ${error.message || error}`);
      return false;
    }
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      const current = this.current;
      const message = `The review could not be loaded: ${event.message || "its script failed"}`;
      this.current = null;
      this.worker = null;
      for (const pending of this.judging.values()) pending.reject(new Error(message));
      this.judging.clear();
      current?.handlers.onError(message);
    };
    return true;
  }

  receive(message) {
    if (this.judging.has(message.id)) return this.settleJudging(message);
    const current = this.current;
    if (!current || message.id !== current.id) return;
    const handlers = current.handlers;
    switch (message.type) {
      case "game":
        handlers.onGame(message.game, message.limit);
        break;
      case "position":
        handlers.onPosition(message.record);
        break;
      case "done":
        this.current = null;
        handlers.onDone(message);
        break;
      case "error":
        this.current = null;
        handlers.onError(message.message);
        break;
    }
  }

  settleJudging(message) {
    const pending = this.judging.get(message.id);
    this.judging.delete(message.id);
    if (message.type === "verdict") pending.resolve(message.verdict);
    else pending.reject(new Error(message.message));
  }
}
