// A small static file server for the built site, on 127.0.0.1 only. Used by
// scripts/web.sh to serve dist/web/ and by the browser tests.
//   node web/tools/serve.cjs DIR [PORT]      (PORT 0 picks a free one)
// Prints "serving http://127.0.0.1:PORT/" once it listens.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const Types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
};

function serve(root, port, onListening) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const type = Types[path.extname(file)] || "application/octet-stream";
      response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-cache" }).end(data);
    });
  });
  server.listen(port, "127.0.0.1", () => onListening(server, server.address().port));
  return server;
}

if (require.main === module) {
  const [root, port = "8080"] = process.argv.slice(2);
  if (!root) {
    process.stderr.write("usage: node serve.cjs DIR [PORT]\n");
    process.exit(2);
  }
  serve(root, Number(port), (_, actual) => console.log(`serving http://127.0.0.1:${actual}/`));
}

module.exports = { serve };
