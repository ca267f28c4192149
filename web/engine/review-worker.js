// The review's Web Worker: loads vell-games.js (beside this file) and reviews
// one game at a time, one position per task, so that a "stop" message gets in
// between two positions; after a review it judges the moves tried in practice
// on that game. Messages in:
//   {type: "review", id, pgn, game (its number in pgn, from 1),
//    limit: {kind: "default"|"movetime"|"depth"|"nodes", amount}}
//   {type: "stop", id}
//   {type: "judge", id, index, uci, limit}: uci tried instead of the move
//     played from position index of the game last reviewed
// Messages out, each with the message's id: {type: "game", game, limit} (the
// limit the review runs at, the default one resolved), {type: "position",
// record} for each position in order, then {type: "done", stopped, pgn,
// annotation}; {type: "verdict", verdict} for a judged move; or {type:
// "error", message}.
"use strict";

const LimitKinds = { movetime: 0, depth: 1, nodes: 2 };

let review = null; // the review in progress: {id, next, count, kind, amount, stopped}
let waiting = null; // a review asked for while another ran; it starts when that one ends

const modulePromise = (() => {
  try {
    importScripts("calls.js", "vell-games.js");
    return createVellGames({ print: () => {}, printErr: () => {} });
  } catch (error) {
    return Promise.reject(error);
  }
})();

function call(module, name, args) {
  return JSON.parse(callModule(module, name, "string", args));
}

// The limit as the core takes it: "default" is `vell-tool review`'s own.
function resolvedLimit(module, limit) {
  return limit.kind === "default" ? call(module, "vellReviewDefaultLimit", []) : limit;
}

function start(module, { id, pgn, game: number, limit }) {
  const game = call(module, "vellReviewLoad", [pgn, number || 1]);
  if (!game.ok) {
    postMessage({ type: "error", id, message: `the game cannot be reviewed: ${game.error}` });
    return;
  }
  const used = resolvedLimit(module, limit);
  postMessage({ type: "game", id, game, limit: used });
  review = { id, next: 0, count: game.moves.length + 1, kind: LimitKinds[used.kind], amount: used.amount, stopped: false };
  setTimeout(() => step(module), 0);
}

// Analyses the next position, or ends the review when all are done or it was
// stopped; then lets the worker read its messages before the next one.
function step(module) {
  const r = review;
  if (r.stopped || r.next === r.count) {
    finish(module);
    return;
  }
  const record = call(module, "vellReviewAnalyse", [r.next, r.kind, r.amount]);
  postMessage({ type: "position", id: r.id, record });
  r.next++;
  setTimeout(() => step(module), 0);
}

function finish(module) {
  const r = review;
  review = null;
  const result = call(module, "vellReviewAnnotate", []);
  postMessage({ type: "done", id: r.id, stopped: r.stopped, pgn: result && result.pgn, annotation: result && result.annotation });
  if (waiting) {
    const next = waiting;
    waiting = null;
    start(module, next);
  }
}

function judge(module, { id, index, uci, limit }) {
  const used = resolvedLimit(module, limit);
  const verdict = call(module, "vellReviewJudge", [index, uci, LimitKinds[used.kind], used.amount]);
  postMessage(verdict ? { type: "verdict", id, verdict } : { type: "error", id, message: `${uci} cannot be judged here` });
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === "stop") {
    if (review && review.id === message.id) review.stopped = true;
    return;
  }
  if (message.type !== "review" && message.type !== "judge") return;
  modulePromise.then(
    (module) => {
      if (message.type === "judge") return judge(module, message);
      if (!review) return start(module, message);
      review.stopped = true; // one review at a time: the new one follows
      waiting = message;
    },
    (error) => postMessage({ type: "error", id: message.id, message: `the review could not start: ${error.message || error}` }),
  );
};
