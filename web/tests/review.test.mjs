// The review on the page, in headless Chromium: a loaded game of 20 moves with
// one blunder is reviewed at a small depth; the graph, the marks, the arrow of
// the better move, the navigation and the annotated PGN are checked against
// chess.js and against the review core run under node on the same game.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { Chess } from "chess.js";
import { copied, loadPgn, Patience, startBrowser } from "./browser.mjs";
import { coreReview, reviewAt } from "./reviewing.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const FixturePath = path.join(here, "fixtures/blunder.pgn");
const Fixture = fs.readFileSync(FixturePath, "utf8");
const WebTool = process.env.VELL_WEB_TOOL || path.resolve(here, "../../build-web/vell-tool.js");
const ReviewDepth = 6; // plies a position: enough to see the blunder, and quick
const BlunderPly = 24; // 12... Nh5??, which drops the knight to 13. Nxh5
const BetterMove = "d6d5"; // 12... d5, the engine's choice at that depth

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

// The pieces drawn on the board and those of the fixture after ply moves, as
// "square:piece" texts.
async function drawnPieces(page) {
  return page.$$eval("#board g[data-piece][data-square]", (groups) =>
    groups.map((g) => `${g.dataset.square}:${g.dataset.piece}`).sort(),
  );
}

function fixturePieces(ply) {
  const game = new Chess();
  game.loadPgn(Fixture);
  const moves = game.history();
  const replay = new Chess();
  for (const san of moves.slice(0, ply)) replay.move(san);
  return replay
    .board()
    .flat()
    .filter(Boolean)
    .map((p) => `${p.square}:${p.color}${p.type}`)
    .sort();
}

// The tag pairs at the head of a PGN text.
const tagLines = (pgn) => pgn.split("\n").filter((line) => line.startsWith("["));

async function waitForPly(page, ply) {
  const want = JSON.stringify(fixturePieces(ply));
  await page.waitForFunction(
    (w) => JSON.stringify([...document.querySelectorAll("#board g[data-piece][data-square]")].map((g) => `${g.dataset.square}:${g.dataset.piece}`).sort()) === w,
    want,
    { timeout: Patience },
  ).catch(async () => assert.deepEqual(await drawnPieces(page), fixturePieces(ply), `the board after ply ${ply}`));
}

test("a loaded game's review draws the graph, marks the blunder, shows the better move and copies the annotated PGN of the review core", { timeout: 120000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, Fixture);
  assert.match(await page.textContent("#status"), /ended 1-0/);
  // A depth keeps the test quick and its result fixed.
  await reviewAt(page, `depth:${ReviewDepth}`);

  // The graph: one point per position, and the blunder's dot where it was played.
  const points = await page.$eval("#review-graph polyline", (line) => line.getAttribute("points").trim().split(/\s+/).length);
  assert.equal(points, 41, "41 positions of a 20-move game");
  const blunders = await page.$$eval("#review-graph circle.mark-blunder", (dots) => dots.map((d) => Number(d.dataset.ply)));
  assert.deepEqual(blunders, [BlunderPly]);
  // The move list marks it too, and Black's summary counts it.
  const entry = page.locator(`#moves .move[data-ply='${BlunderPly}']`);
  assert.equal(await entry.locator(".san").textContent(), "Nh5");
  assert.equal(await entry.locator(".nag").textContent(), "??");
  assert.match(await entry.getAttribute("class"), /mark-blunder/);
  const black = await page.$$eval("#review-summary tr[data-side='black'] td", (cells) => cells.map((c) => c.textContent));
  assert.equal(black.at(-1), "1", `Black's blunders: ${black}`);

  // A click on the blunder's dot shows that position, with the better move's arrow.
  await page.click(`#review-graph circle.mark-blunder`);
  await waitForPly(page, BlunderPly);
  assert.equal(await page.locator(`#board [data-arrow='${BetterMove}']`).count(), 1, "the better move's arrow");
  assert.match(await page.textContent("#review-move"), /^12… Nh5\?\? \([-+]\d+\.\d\d\) Blunder\.$/);
  // The better move with its evaluation and line, whose moves step the board
  // through it: its first move shows the pawn on d5.
  assert.match(await page.textContent("#review-better"), /^Better: 12… d5 \([-+]\d+\.\d\d\)\. Line: 12… d5 13\. \S+/);
  await page.click("#review-better .line-move[data-step='0']");
  await page.waitForSelector("#board [data-square='d5'][data-piece='bp']", { timeout: Patience });
  await page.keyboard.press("ArrowRight");
  await page.waitForSelector("#review-better .line-move[data-step='1'].selected", { timeout: Patience });
  await page.click(`#review-graph circle.mark-blunder`);
  await waitForPly(page, BlunderPly);
  // The tooltip names the move, its evaluation and mark, on hover and on focus.
  await page.hover(`#review-graph circle.mark-blunder`);
  await page.waitForSelector("#review-tip:not([hidden])", { timeout: Patience });
  assert.match(await page.textContent("#review-tip"), /^12… Nh5\?\? {2}[-+]\d+\.\d\d {2}Blunder$/);
  await page.mouse.move(0, 0);
  await page.focus("#review-graph");
  await page.keyboard.press("ArrowRight");
  await page.waitForFunction(() => /^13\. Nxh5/.test(document.querySelector("#review-tip").textContent), null, { timeout: Patience });
  await page.keyboard.press("ArrowLeft");
  // The move list shows each move's evaluation on request.
  await page.check("#review-evals");
  assert.equal(await page.locator("#moves .move .eval").count(), 40);
  await page.focus("#review-graph");
  // The arrow keys step through the game; the arrow goes with the marked move.
  await page.keyboard.press("ArrowLeft");
  await waitForPly(page, BlunderPly - 1);
  assert.equal(await page.locator("#board [data-arrow]").count(), 0);
  await page.keyboard.press("Home");
  await waitForPly(page, 0);

  // The annotated PGN is exactly what the review core writes for the same
  // analysis, in the form of vell-tool review (which walks the game backwards,
  // so that its evaluations may differ a little).
  const annotatedCopy = await copied(page, "#review-copy");
  assert.equal(annotatedCopy, (await coreReview(Fixture, ReviewDepth)).pgn);
  assert.match(annotatedCopy, /12\.\.\. Nh5 \$4 \{\[%eval [^\]]+\]\sBlunder\. d5 was best\.[^}]*\}\s\(12\.\.\. d5\s/);
  const written = execFileSync(process.execPath, [WebTool, "review", "--depth", String(ReviewDepth), FixturePath], {
    encoding: "utf8",
    maxBuffer: 1 << 22,
    stdio: ["ignore", "pipe", "ignore"],
  });
  assert.deepEqual(tagLines(annotatedCopy), tagLines(written));
  assert.match(written, /12\.\.\. Nh5 \$4 /, "the tool marks the same blunder");

  // Copy FEN gives the position on view: after 14. Qxb3, picked in the list.
  await page.click("#moves .move[data-ply='27']");
  await waitForPly(page, 27);
  const fen = await copied(page, "#copy-fen");
  const replay = new Chess();
  const played = new Chess();
  played.loadPgn(Fixture);
  for (const san of played.history().slice(0, 27)) replay.move(san);
  assert.deepEqual(fen.split(" ").slice(0, 2), replay.fen().split(" ").slice(0, 2));
  await page.keyboard.press("Home");
  await waitForPly(page, 0);

  // Back to the game: the review goes, the board stays on the move viewed,
  // and the keys step through the game as before.
  await page.click("#review-close");
  assert.equal(await page.isHidden("#review-view"), true);
  await waitForPly(page, 0);
  await page.keyboard.press("End");
  await waitForPly(page, 40);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a stopped review keeps the positions it has analysed, counts them as its annotated game does, and the board stays where it reached", { timeout: 180000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, Fixture);
  await page.selectOption("#review-limit", "movetime:1000");
  await page.click("#review-start");
  await page.waitForFunction(() => Number(document.querySelector("#review-progress").value) >= 2, null, { timeout: Patience });
  await page.click("#review-stop");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: Patience });
  const status = await page.textContent("#status");
  const moves = Number(/after (\d+) of 40 moves/.exec(status)?.[1]);
  const points = await page.$eval("#review-graph polyline", (line) => line.getAttribute("points").trim().split(/\s+/).length);
  const plies = points - 1;
  assert.ok(plies >= 1 && plies < 40, status);
  assert.equal(moves, plies, status);
  // The annotated game counts the same moves.
  const annotatedCopy = await copied(page, "#review-copy");
  assert.match(annotatedCopy, new RegExp(` ${moves} of 40 moves reviewed\\.`));
  // The board, the move list and the FEN line show the last position reviewed.
  await waitForPly(page, plies);
  assert.equal(await page.getAttribute("#moves .move.selected", "data-ply"), String(plies));
  const game = new Chess();
  game.loadPgn(Fixture);
  const replay = new Chess();
  for (const san of game.history().slice(0, plies)) replay.move(san);
  // (The placement and the side to move: the two rules write en passant squares differently.)
  const [placement, side] = (await page.textContent("#fen-output")).trim().split(" ");
  assert.deepEqual([placement, side], replay.fen().split(" ").slice(0, 2));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The marks of an annotated PGN's main line, by ply: "inaccuracy", "mistake",
// "blunder" or null, from the NAGs after its moves (comments and variations
// left out).
function marksOfPgn(pgn) {
  const Nags = { $6: "inaccuracy", $2: "mistake", $4: "blunder" };
  let text = pgn.replace(/^\[.*$/gm, "").replace(/\{[^}]*\}/g, " ");
  while (/\([^()]*\)/.test(text)) text = text.replace(/\([^()]*\)/g, " ");
  const marks = [];
  for (const token of text.split(/\s+/).filter(Boolean)) {
    if (token in Nags) marks[marks.length - 1] = Nags[token];
    else if (!/^(\d+\.+|\$\d+|1-0|0-1|1\/2-1\/2|\*)$/.test(token)) marks.push(null);
  }
  return marks;
}

// vell-tool review of a PGN file with args: the native build when the tests
// are given one, else the WebAssembly one under node.
function toolReview(file, args) {
  const [command, prefix] = process.env.VELL_NATIVE_TOOL ? [process.env.VELL_NATIVE_TOOL, []] : [process.execPath, [WebTool]];
  return execFileSync(command, [...prefix, "review", ...args, file], { encoding: "utf8", maxBuffer: 1 << 22, stdio: ["ignore", "pipe", "ignore"] });
}

// A node count, as the default limit is, but a seventh of it to keep the test short.
const EqualNodes = 100000;

test("the page marks a 20-move game as vell-tool review does at the same node limit", { timeout: 600000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, Fixture);
  await reviewAt(page, `nodes:${EqualNodes}`, Patience * 9);
  const marks = await page.$$eval("#moves .move", (moves) => moves.map((m) => /mark-(\w+)/.exec(m.className)?.[1] ?? null));
  const written = toolReview(FixturePath, ["--nodes", String(EqualNodes)]);
  assert.equal(marks.length, 40);
  assert.ok(marks.includes("blunder"), `the page's marks: ${marks}`);
  assert.deepEqual(marks, marksOfPgn(written));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the graph of a 120-move game keeps its marks apart and numbers its moves", { timeout: 60000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  // Marks on each of 18 plies in a row, by both sides, deep into a 240-ply
  // game: their stripes and dots must not overlap.
  const layout = await page.evaluate(async () => {
    const { EvalGraph } = await import("/src/review/graph.js");
    const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    svg.style.width = "560px";
    document.body.append(svg);
    const plies = 240;
    const marks = [];
    for (let ply = 145; ply <= 162; ply++) marks[ply] = ["inaccuracy", "mistake", "blunder"][ply % 3];
    new EvalGraph(svg, () => {}).draw({
      chances: Array.from({ length: plies + 1 }, (_, i) => Math.sin(i / 3) * 0.8),
      plies,
      marks,
      selected: 150,
      turn: (ply) => ({ color: ply % 2 === 1 ? "w" : "b", number: Math.ceil(ply / 2) }),
      tip: (ply) => String(ply),
    });
    const boxes = (selector) =>
      [...svg.querySelectorAll(selector)].map((node) => node.getBoundingClientRect()).map((box) => [box.left, box.right]);
    return {
      stripes: boxes(".graph-stripe"),
      dots: boxes(".graph-mark"),
      labels: [...svg.querySelectorAll(".graph-label")].map((label) => label.textContent),
    };
  });
  for (const kind of ["stripes", "dots"]) {
    const spans = layout[kind];
    assert.equal(spans.length, 18, kind);
    for (let i = 1; i < spans.length; i++) assert.ok(spans[i - 1][1] <= spans[i][0] + 0.01, `${kind} ${i - 1} and ${i} overlap: ${spans[i - 1]} ${spans[i]}`);
  }
  assert.deepEqual(layout.labels, ["10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a game that lichess has analysed is reviewed with none of lichess's verdicts, and the player's own words kept", { timeout: 180000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, fs.readFileSync(path.join(here, "fixtures/lichess.pgn"), "utf8"));
  await reviewAt(page, "depth:4");
  const annotated = await copied(page, "#review-copy");
  assert.doesNotMatch(annotated, /→/, "lichess's change of evaluation");
  assert.doesNotMatch(annotated, /\(9\.\.\.\s+Na5\s+10\.\s+Bc2\s+c5\s+11\.\s+d4\)/, "lichess's better line");
  assert.match(annotated, /Black keeps the knight for c5\./);
  assert.match(annotated, /\(10\.\.\.\s+Bb7\s+11\.\s+Nbd2\s+Nbd7\)/);
  assert.match(annotated, /10\. d4 \$1/, "the player's own NAG");
  // Nor does the page show lichess's words beside its own.
  assert.doesNotMatch(await page.textContent("#review"), /→/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The page with navigator.hardwareConcurrency at cores, so that a review uses
// that many workers; ready once its engine is.
async function pageWithCores(cores) {
  const page = await browser.openPage({ width: 1100, height: 1000 }, (p) =>
    p.addInitScript((n) => Object.defineProperty(Navigator.prototype, "hardwareConcurrency", { get: () => n }), cores),
  );
  await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
  return page;
}

test("a review spread over 4 workers writes the same annotated game, byte for byte, as one over 1", { timeout: 600000 }, async () => {
  const annotated = [];
  for (const cores of [1, 4]) {
    const page = await pageWithCores(cores);
    await loadPgn(page, Fixture);
    await reviewAt(page, `nodes:${EqualNodes}`, Patience * 9);
    assert.equal(await page.getAttribute("body", "data-review-workers"), String(cores));
    annotated.push(await copied(page, "#review-copy"));
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  assert.match(annotated[0], /12\.\.\. Nh5 \$4 /);
  assert.equal(annotated[1], annotated[0]);
});
