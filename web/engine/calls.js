// Calls into the WebAssembly module of the rules and the review
// (vell-games.js) with texts of any size. The module's own ccall copies a text
// argument onto its stack, which holds a few megabytes and, once overrun,
// leaves the module broken for every later call; here each text is copied
// into the module's heap instead, and freed after the call.
"use strict";

// The function name of module called with args (texts and numbers), its
// answer read as returns ("string", "number" or null) says.
function callModule(module, name, returns, args) {
  const copies = [];
  try {
    const values = args.map((arg) => {
      if (typeof arg !== "string") return arg;
      const size = module.lengthBytesUTF8(arg) + 1;
      const copy = module._malloc(size);
      if (!copy) throw new Error(`no memory for a text of ${size} bytes`);
      copies.push(copy);
      module.stringToUTF8(arg, copy, size);
      return copy;
    });
    return module.ccall(name, returns, args.map(() => "number"), values);
  } finally {
    for (const copy of copies) module._free(copy);
  }
}

