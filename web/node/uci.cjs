// Runs the WebAssembly engine under node as a console UCI engine: standard input
// goes to its line queue, its protocol lines to standard output. For the bench,
// the speed comparison and trying the build by hand.
//   node web/node/uci.cjs path/to/vell.js
"use strict";
const path = require("path");
const readline = require("readline");

const modulePath = process.argv[2];
if (!modulePath) {
  process.stderr.write("usage: node uci.cjs path/to/vell.js\n");
  process.exit(2);
}
const createVell = require(path.resolve(modulePath));

let started = false;
createVell({
  print: (line) => process.stdout.write(line + "\n"),
  printErr: (line) => process.stderr.write(line + "\n"),
  // "quit" ends the engine, and with it this program. The module calls this
  // once before, too, when its main function suspends to wait for input: that
  // exit must only unwind the start-up, as it does by default.
  quit: (status, toThrow) => {
    if (!started) throw toThrow;
    process.exit(status);
  },
}).then((engine) => {
  started = true;
  const input = readline.createInterface({ input: process.stdin, terminal: false });
  input.on("line", (line) => engine.sendLine(line));
  input.on("close", () => engine.closeInput());
});
