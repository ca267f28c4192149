// A review worker: loads vell-games.js (beside this file) and does what the
// page's reviewer hands it, one task a message, so that the page can spread a
// game's positions over several workers. Each position is searched afresh,
// so which worker searches it makes no difference to its record. Messages in:
//   {type: "load", id, pgn, game (its number in pgn, from 1),
//    limit: {kind: "default"|"movetime"|"depth"|"nodes", amount}}
//   {type: "analyse", id, index}: position index of the game loaded
//   {type: "annotate", id, records: [{index, text}]}: the records of the
//     positions that other workers analysed, as their texts, then the
//     annotation of the run of positions analysed from the start
//   {type: "judge", id, index, uci, limit}: uci tried instead of the move
//     played from position index of the game loaded
// Messages out, each with the message's id: {type: "game", game, limit} (the
// limit the review runs at, the default one resolved); {type: "position",
// record, text} (recordJson, and the record as text for another worker);
// {type: "done", pgn, annotation}; {type: "verdict", verdict}; or {type:
// "error", message}.
"use strict";

const LimitKinds = { movetime: 0, depth: 1, nodes: 2 };

let limit = null; // the limit of the game loaded, as the module numbers it: {kind, amount}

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

// The limit as the module takes it: "default" is `vell-tool review`'s own.
function resolvedLimit(module, asked) {
  return asked.kind === "default" ? call(module, "vellReviewDefaultLimit", []) : asked;
}

const Tasks = {
  load(module, { id, pgn, game: number, limit: asked }) {
    const game = call(module, "vellReviewLoad", [pgn, number || 1]);
    if (!game.ok) return postMessage({ type: "error", id, message: `the game cannot be reviewed: ${game.error}` });
    const used = resolvedLimit(module, asked);
    limit = { kind: LimitKinds[used.kind], amount: used.amount };
    postMessage({ type: "game", id, game, limit: used });
  },

  analyse(module, { id, index }) {
    const record = call(module, "vellReviewAnalyse", [index, limit.kind, limit.amount]);
    const text = callModule(module, "vellReviewRecordText", "string", [index]);
    postMessage({ type: "position", id, record, text });
  },

  annotate(module, { id, records }) {
    for (const { index, text } of records) {
      if (!callModule(module, "vellReviewPutRecord", "number", [index, text])) {
        return postMessage({ type: "error", id, message: `the record of position ${index} did not read back` });
      }
    }
    const result = call(module, "vellReviewAnnotate", []);
    postMessage({ type: "done", id, pgn: result && result.pgn, annotation: result && result.annotation });
  },

  judge(module, { id, index, uci, limit: asked }) {
    const used = resolvedLimit(module, asked);
    const verdict = call(module, "vellReviewJudge", [index, uci, LimitKinds[used.kind], used.amount]);
    postMessage(verdict ? { type: "verdict", id, verdict } : { type: "error", id, message: `${uci} cannot be judged here` });
  },
};

onmessage = (event) => {
  const message = event.data;
  const task = Tasks[message.type];
  if (!task) return;
  modulePromise.then(
    (module) => task(module, message),
    (error) => postMessage({ type: "error", id: message.id, message: `the review could not start: ${error.message || error}` }),
  );
};
