// The engine as the page sees it: a Web Worker that speaks UCI. It starts the
// engine, and runs one search at a time; a new search, or a cancel, stops the
// running one at once and waits for its answer before anything else is sent,
// since the engine ignores commands while it searches.
import { parseBestMove, parseInfo, parseOptions } from "./uci.js";

export class Engine {
  // onError(message) hears of a worker that fails to load or stops working.
  constructor(workerUrl, onError) {
    this.onError = onError;
    this.listeners = new Set();
    this.running = null; // the search whose "bestmove" is awaited
    this.next = null; // the search that starts when it arrives
    this.sentOptions = new Map();
    this.failed = false;
    try {
      this.worker = new Worker(workerUrl);
    } catch (error) {
      this.fail(`The engine could not be loaded: ${error.message || error}`);
      return;
    }
    this.worker.onmessage = (event) => {
      if (event.data.error) this.fail(`Engine error: ${event.data.error}`);
      else if (event.data.line !== undefined) this.receive(event.data.line);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(`The engine could not be loaded: ${event.message || "its script failed"}`);
    };
  }

  fail(message) {
    if (this.failed) return;
    this.failed = true;
    this.onError(message);
  }

  send(line) {
    if (this.worker && !this.failed) this.worker.postMessage(line);
  }

  receive(line) {
    for (const listener of [...this.listeners]) listener(line);
    if (this.running) {
      const info = parseInfo(line);
      if (info) this.running.onInfo(info);
      const best = parseBestMove(line);
      if (best !== undefined) this.finish(best);
    }
  }

  // Resolves with the first line for which test is true.
  waitFor(test) {
    return new Promise((resolve) => {
      const listener = (line) => {
        if (!test(line)) return;
        this.listeners.delete(listener);
        resolve(line);
      };
      this.listeners.add(listener);
    });
  }

  // Identifies the engine: resolves with {name, options} once it is ready.
  async start() {
    const lines = [];
    const collect = (line) => lines.push(line);
    this.listeners.add(collect);
    const uciok = this.waitFor((line) => line.trim() === "uciok");
    this.send("uci");
    await uciok;
    this.listeners.delete(collect);
    const readyok = this.waitFor((line) => line.trim() === "readyok");
    this.send("isready");
    await readyok;
    const id = lines.find((line) => line.startsWith("id name "));
    this.options = parseOptions(lines);
    return { name: id ? id.slice(8).trim() : "engine", options: this.options };
  }

  // Runs "go ..." after setting options (a map of name to value, sent only when
  // changed) and the position line. Calls onInfo for each info line; resolves
  // with the best move (null for none), or with undefined when a later search or
  // a cancel superseded this one.
  search(options, positionLine, goLine, onInfo) {
    return new Promise((resolve) => {
      const job = { options, positionLine, goLine, onInfo, resolve };
      if (this.next) this.next.resolve(undefined);
      this.next = job;
      if (this.running) this.stopRunning();
      else this.startNext();
    });
  }

  // Stops the running search and drops a waiting one.
  cancel() {
    if (this.next) this.next.resolve(undefined);
    this.next = null;
    if (this.running) this.stopRunning();
  }

  get searching() {
    return this.running !== null;
  }

  stopRunning() {
    if (!this.running.stopSent) this.send("stop");
    this.running.stopSent = true;
    this.running.superseded = true;
  }

  startNext() {
    const job = this.next;
    this.next = null;
    if (!job) return;
    for (const [name, value] of job.options) {
      if (!this.options?.has(name) || this.sentOptions.get(name) === value) continue;
      this.send(`setoption name ${name} value ${value}`);
      this.sentOptions.set(name, value);
    }
    this.send(job.positionLine);
    this.running = job;
    this.send(job.goLine);
    this.onSearchChange?.(true);
  }

  finish(best) {
    const job = this.running;
    this.running = null;
    job.resolve(job.superseded ? undefined : best);
    if (this.next) this.startNext();
    else this.onSearchChange?.(false);
  }
}
