// Reading the engine's protocol text: the info lines of any MultiPV setting,
// scores from either side's view, and the option declarations the page builds
// its controls from.
import assert from "node:assert/strict";
import { test } from "node:test";
import { barShare, formatScore, parseBestMove, parseInfo, parseOptions, whiteScore } from "../src/uci.js";

test("info lines give their numbers, score, bound, multipv and moves", () => {
  const cases = [
    [
      "info depth 12 seldepth 18 multipv 2 nodes 100 score cp -35 nps 5000 pv e2e4 e7e5 g1f3",
      { depth: 12, seldepth: 18, multipv: 2, nodes: 100, score: { cp: -35 }, nps: 5000, pv: ["e2e4", "e7e5", "g1f3"] },
    ],
    ["info depth 9 seldepth 10 nodes 28617 score mate -3 nps 1 pv h7h8q", {
      depth: 9, seldepth: 10, nodes: 28617, score: { mate: -3 }, nps: 1, pv: ["h7h8q"] }],
    ["info depth 5 score cp 20 lowerbound nodes 7 pv a2a3", { depth: 5, score: { cp: 20, bound: "lower" }, nodes: 7, pv: ["a2a3"] }],
    ["info depth 0 score mate 0", { depth: 0, score: { mate: 0 } }],
    ["info nodes 42586 nps 45065 time 945 hashfull 9 ", { nodes: 42586, nps: 45065, time: 945, hashfull: 9 }],
    ["info currmove e2e4 currmovenumber 1", { currmove: "e2e4", currmovenumber: 1 }],
    ["info string depth 3 pv e2e4", {}],
    ["bestmove e2e4", null],
  ];
  for (const [line, want] of cases) assert.deepEqual(parseInfo(line), want, line);
});

test("scores turn to White's view and read as pawns or mates", () => {
  const cases = [
    [{ cp: 35 }, true, "+0.35", 0.5],
    [{ cp: 35 }, false, "-0.35", 0.5],
    [{ cp: 0 }, true, "0.00", 0.5],
    [{ mate: 2 }, true, "#2", 1],
    [{ mate: 2 }, false, "#-2", 0],
    [{ mate: -1 }, false, "#1", 1],
    [{ mate: 0 }, true, "#-0", 0], // White to move is mated
    [{ mate: 0 }, false, "#0", 1],
  ];
  for (const [score, whiteToMove, text, side] of cases) {
    const white = whiteScore(score, whiteToMove);
    assert.equal(formatScore(white), text, JSON.stringify(score));
    const share = barShare(white);
    if (side === 0.5) assert.ok(Math.abs(share - 0.5) < 0.1, `${text}: ${share}`);
    else assert.equal(share, side, text);
  }
  assert.ok(barShare({ cp: 300 }) > barShare({ cp: 100 }));
  assert.ok(barShare({ cp: 5000 }) < 1 && barShare({ cp: 5000 }) > 0.95);
});

test("the uci answer's declarations give the options' ranges", () => {
  const options = parseOptions([
    "id name Vell TQ32w 1.0.1 Beta ",
    "option name Hash type spin default 16 min 1 max 256 ",
    "option name Traffic Limit type combo default Normal var Ultrafast var Fast var Normal var Analyse var Ignore ",
    "option name UCI_Elo type spin default 2800 min 1350 max 2800",
    "option name Clear Hash type button",
    "uciok",
  ]);
  assert.deepEqual([...options.keys()], ["Hash", "Traffic Limit", "UCI_Elo", "Clear Hash"]);
  assert.deepEqual(options.get("Hash"), { name: "Hash", type: "spin", default: 16, min: 1, max: 256, vars: [] });
  assert.deepEqual(options.get("Traffic Limit").vars, ["Ultrafast", "Fast", "Normal", "Analyse", "Ignore"]);
  assert.equal(options.get("UCI_Elo").min, 1350);
  assert.equal(options.get("Clear Hash").type, "button");
});

test("bestmove gives the move, null for none, undefined for other lines", () => {
  assert.equal(parseBestMove("bestmove e7e8q ponder a2a3"), "e7e8q");
  assert.equal(parseBestMove("bestmove 0000"), null);
  assert.equal(parseBestMove("info depth 1"), undefined);
});
