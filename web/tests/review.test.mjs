// The review on the page, in headless Chromium: a loaded game of 20 moves with
// one blunder is reviewed at a small depth; the graph, the marks, the arrow of
// the better move, the navigation and the annotated PGN are checked against
// chess.js and against the review core run under node on the same game.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { Chess } from "chess.js";
import { loadPgn, Patience, startBrowser } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const FixturePath = path.join(here, "fixtures/blunder.pgn");
const Fixture = fs.readFileSync(FixturePath, "utf8");
const WebTool = process.env.VELL_WEB_TOOL || path.resolve(here, "../../build-web/vell-tool.js");
const GamesModule = process.env.VELL_WEB_GAMES || path.resolve(here, "../../build-web/vell-games.js");
const ReviewDepth = 6; // plies a position: enough to see the blunder, and quick
const BlunderPly = 24; // 12... Nh5??, which drops the knight to 13. Nxh5
const BetterMove = "e8f8"; // 12... Rf8, the engine's choice at that depth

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

// The annotated PGN of the review core for pgn, its positions analysed from the
// first to the last at depth, as the page's worker does: vell-games.js under node.
async function coreAnnotatedPgn(pgn, depth) {
  const module = await createRequire(import.meta.url)(GamesModule)({ print: () => {}, printErr: () => {} });
  const call = (name, types, args) => JSON.parse(module.ccall(name, "string", types, args));
  const game = call("vellReviewLoad", ["string", "number"], [pgn, 1]);
  for (let index = 0; index <= game.moves.length; index++) {
    call("vellReviewAnalyse", ["number", "number", "number", "number"], [index, 1, depth, index === 0 ? 1 : 0]);
  }
  return call("vellReviewAnnotate", [], []).pgn;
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
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: browser.origin });
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, Fixture);
  assert.match(await page.textContent("#status"), /ended 1-0/);
  // The menu's values are "kind:amount"; a depth keeps the test quick and its result fixed.
  await page.$eval("#review-limit", (select, value) => select.add(new Option("test", value)), `depth:${ReviewDepth}`);
  await page.selectOption("#review-limit", `depth:${ReviewDepth}`);
  await page.click("#review-start");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: Patience * 3 });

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
  assert.match(await page.textContent("#review-move"), /^12… Nh5\?\? .*Blunder: Rf8 was better/);
  // The arrow keys step through the game; the arrow goes with the marked move.
  await page.keyboard.press("ArrowLeft");
  await waitForPly(page, BlunderPly - 1);
  assert.equal(await page.locator("#board [data-arrow]").count(), 0);
  await page.keyboard.press("Home");
  await waitForPly(page, 0);

  // The annotated PGN is exactly what the review core writes for the same
  // analysis, in the form of vell-tool review (which walks the game backwards,
  // so that its evaluations may differ a little).
  await page.click("#review-copy");
  await page.waitForFunction(() => /copied/.test(document.querySelector("#status").textContent), null, { timeout: Patience });
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, await coreAnnotatedPgn(Fixture, ReviewDepth));
  assert.match(copied, /12\.\.\. Nh5 \$4 \{\[%eval [^\]]+\] Blunder\. Rf8 was best\.\}\s\(12\.\.\. Rf8\s/);
  const written = execFileSync(process.execPath, [WebTool, "review", "--depth", String(ReviewDepth), FixturePath], {
    encoding: "utf8",
    maxBuffer: 1 << 22,
    stdio: ["ignore", "pipe", "ignore"],
  });
  assert.deepEqual(tagLines(copied), tagLines(written));
  assert.match(written, /12\.\.\. Nh5 \$4 /, "the tool marks the same blunder");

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

test("a stopped review keeps the positions it has analysed, and the board stays where it reached", { timeout: 180000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, Fixture);
  await page.selectOption("#review-limit", "movetime:1000");
  await page.click("#review-start");
  await page.waitForFunction(() => Number(document.querySelector("#review-progress").value) >= 2, null, { timeout: Patience });
  await page.click("#review-stop");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: Patience });
  const status = await page.textContent("#status");
  const moves = Number(/after (\d+) of 20 moves/.exec(status)?.[1]);
  const points = await page.$eval("#review-graph polyline", (line) => line.getAttribute("points").trim().split(/\s+/).length);
  const plies = points - 1;
  assert.ok(plies >= 1 && plies < 40, status);
  assert.equal(moves, Math.ceil(plies / 2), `${plies} plies are ${moves} moves`);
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
