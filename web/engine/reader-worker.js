// The Web Worker that reads PGN texts for the page with vell-games.js (beside
// this file), so that a text of many megabytes never holds up the page. It
// keeps the text read last and opens its games one at a time. Messages in:
//   {type: "read", id, text}: reads text, forgetting the one before
//   {type: "open", id, number}: game number (from 1) of the text read last
// Messages out, each with the message's id: for a read, {type: "count", count}
// once the text is split into games, then {type: "games", games} for each batch
// of them in order (their entries, as vellListGames gives them), then {type:
// "read"}; for an open, {type: "opened", opened} (vellOpenGame's answer); or
// {type: "error", message}. A read that a later one supersedes stops between
// two batches. When the module fails (it ran out of memory, say), the error
// is reported and a fresh module serves the next message.
"use strict";

importScripts("calls.js", "vell-games.js");

const BatchSize = 250; // games listed between two looks at the messages

let modulePromise = null;
let reading = 0; // the id of the read whose batches are wanted

function freshModule() {
  if (!modulePromise) modulePromise = createVellGames({ print: () => {}, printErr: () => {} });
  return modulePromise;
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

async function read(module, { id, text }) {
  reading = id;
  const count = callModule(module, "vellReadText", "number", [text]);
  postMessage({ type: "count", id, count });
  for (let from = 0; from < count; from += BatchSize) {
    await nextTask();
    if (reading !== id) return;
    const games = JSON.parse(callModule(module, "vellListGames", "string", [from, from + BatchSize]));
    postMessage({ type: "games", id, games });
  }
  postMessage({ type: "read", id });
}

function open(module, { id, number }) {
  const opened = JSON.parse(callModule(module, "vellOpenGame", "string", [number]));
  postMessage(opened ? { type: "opened", id, opened } : { type: "error", id, message: `there is no game ${number}` });
}

onmessage = async (event) => {
  const message = event.data;
  if (message.type !== "read" && message.type !== "open") return;
  try {
    const module = await freshModule();
    if (message.type === "read") await read(module, message);
    else open(module, message);
  } catch (error) {
    modulePromise = null;
    postMessage({ type: "error", id: message.id, message: String(error.message || error) });
  }
};
