// The page's side of the review worker (engine/review-worker.js): starts a
// review of a PGN text, hears its progress, and stops it between two positions.
// The worker starts on the first review.

export class Reviewer {
  constructor(workerUrl) {
    this.workerUrl = workerUrl;
    this.worker = null;
    this.current = null; // {id, handlers} of the review whose messages count
    this.nextId = 1;
  }

  // Reviews game number (from 1) of pgn under limit ({kind: "movetime"|"depth"|
  // "nodes", amount}). handlers: onGame(game), onPosition(record),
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
      this.current = null;
      this.worker = null;
      current?.handlers.onError(`The review could not be loaded: ${event.message || "its script failed"}`);
    };
    return true;
  }

  receive(message) {
    const current = this.current;
    if (!current || message.id !== current.id) return;
    const handlers = current.handlers;
    switch (message.type) {
      case "game":
        handlers.onGame(message.game);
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
}
