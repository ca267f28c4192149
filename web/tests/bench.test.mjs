// The WebAssembly build searches exactly as the native one: under node, its
// vell-tool bench prints the same signature as the native vell-tool's.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

const webTool = process.env.VELL_WEB_TOOL;
const nativeTool = process.env.VELL_NATIVE_TOOL;

function signature(command, args) {
  const output = execFileSync(command, args, { encoding: "utf8", maxBuffer: 1 << 20 });
  const line = output.split("\n").find((l) => l.startsWith("Bench: "));
  assert.ok(line, `${command} printed no Bench line:\n${output}`);
  return line;
}

test("the web build's bench signature equals the native build's", { timeout: 900000 }, (t) => {
  if (!webTool || !nativeTool) {
    t.skip("set VELL_WEB_TOOL and VELL_NATIVE_TOOL (scripts/web.sh test does, given a native build)");
    return;
  }
  assert.equal(signature(process.execPath, [webTool, "bench"]), signature(nativeTool, ["bench"]));
});
