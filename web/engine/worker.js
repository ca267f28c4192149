// The engine's Web Worker: loads the WebAssembly engine (vell.js, beside this
// file) and relays protocol lines, one message per line each way. The engine
// searches synchronously here and lets the worker's event loop deliver "stop".
"use strict";

let engine = null;
const early = []; // lines sent before the engine was ready

function fail(message) {
  postMessage({ error: message });
}

onmessage = (event) => {
  if (engine) engine.sendLine(event.data);
  else early.push(event.data);
};

try {
  importScripts("vell.js");
  createVell({
    print: (line) => postMessage({ line }),
    printErr: () => {},
    onAbort: (what) => fail(`the engine stopped: ${what}`),
  }).then(
    (module) => {
      engine = module;
      for (const line of early) engine.sendLine(line);
      early.length = 0;
    },
    (error) => fail(`the engine could not start: ${error}`),
  );
} catch (error) {
  fail(`the engine could not be loaded: ${error.message || error}`);
}
