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

createVell({
  print: (line) => process.stdout.write(line + "\n"),
  printErr: (line) => process.stderr.write(line + "\n"),
}).then((engine) => {
  const input = readline.createInterface({ input: process.stdin, terminal: false });
  input.on("line", (line) => engine.sendLine(line));
  input.on("close", () => engine.closeInput());
});
