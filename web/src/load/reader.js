// Reading a PGN text into games with the engine's own reader, the one the
// review tool uses, in a worker of its own (engine/reader-worker.js): the text
// is split into games and listed a batch at a time, each game with its tags and
// result or with why it cannot be read (and the line where that is), the others
// unaffected; a game listed is then opened whole.

const WorkerUrl = "engine/reader-worker.js";

export class GameReader {
  constructor() {
    this.worker = null;
    this.nextId = 1;
    this.pending = new Map(); // id -> the handlers of a read or an open
  }

  // Reads text. handlers: onCount(count) once its games are counted,
  // onGames(entries) for each batch of them in order: {number, ok: true, tags,
  // result, plies, warning, warningLine} or {number, ok: false, error, line}.
  // Resolves once all are listed, with false when a later read superseded
  // this one; rejects when the text cannot be read.
  read(text, { onCount, onGames }) {
    for (const [id, job] of this.pending) if (job.kind === "read") this.settle(id).resolve(false);
    return this.post({ type: "read", text }, { kind: "read", onCount, onGames });
  }

  // Game number (from 1) of the text read last: {game (gameJson), text (its
  // own text), extras ({comments, nags, variations} by ply)}.
  open(number) {
    return this.post({ type: "open", number }, { kind: "open" });
  }

  post(message, job) {
    if (!this.worker) this.startWorker();
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { ...job, resolve, reject });
      this.worker.postMessage({ ...message, id });
    });
  }

  settle(id) {
    const job = this.pending.get(id);
    this.pending.delete(id);
    return job;
  }

  startWorker() {
    this.worker = new Worker(WorkerUrl);
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.worker = null;
      const message = `the reader could not be loaded: ${event.message || "its script failed"}`;
      for (const id of [...this.pending.keys()]) this.settle(id).reject(new Error(message));
    };
  }

  receive(message) {
    const job = this.pending.get(message.id);
    if (!job) return;
    switch (message.type) {
      case "count":
        return job.onCount(message.count);
      case "games":
        return job.onGames(message.games);
      case "read":
        return this.settle(message.id).resolve(true);
      case "opened":
        return this.settle(message.id).resolve(message.opened);
      case "error":
        return this.settle(message.id).reject(new Error(message.message));
    }
  }
}

// A tag's value, or null when the game leaves it empty or unknown ("?").
export function tagValue(tags, name) {
  const value = (tags?.[name] ?? "").trim();
  return value === "" || /^[?.]+$/.test(value) ? null : value;
}

// The players of a game by side, null where the tags name none.
export function players(tags) {
  return { w: tagValue(tags, "White"), b: tagValue(tags, "Black") };
}

// An opening as the review's book names it ({eco, name}, as gameJson and the
// annotation give it): "C54 Italian Game: Classical Variation"; empty for none.
export function openingText(opening) {
  return opening ? `${opening.eco} ${opening.name}` : "";
}

// A game as the picker names it: "White – Black", then its opening, the
// event, the date (unknown parts left out) and the result.
export function gameTitle(game) {
  const { w, b } = players(game.tags);
  const date = tagValue(game.tags, "Date")?.replace(/(\.\?\?)+$/, "");
  const parts = [`${w ?? "?"} – ${b ?? "?"}`, openingText(game.opening), tagValue(game.tags, "Event"), date, game.result];
  return parts.filter(Boolean).join(" · ");
}

// Why a game was not read, as the page says it.
export function unreadReason(game) {
  return `game ${game.number} cannot be read: ${game.error} (line ${game.line})`;
}
