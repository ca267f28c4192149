// Practice on a reviewed game's mistakes, in headless Chromium: Black's
// mistakes in the fixture are asked for again. At 12... Nh5?? the blunder
// itself is refused with the review core's reason and the engine's reply, and
// the engine's best move is accepted, at any other the best line is shown, and the summary counts them;
// a second round gives every mistake up. While practising, the page shows the
// practice's position and words, and a move may be typed.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { Chess } from "chess.js";
import { dragMove, loadPgn, Patience, startBrowser } from "./browser.mjs";
import { reviewAt, reviewCore } from "./reviewing.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const Fixture = fs.readFileSync(path.join(here, "fixtures/blunder.pgn"), "utf8");
const ReviewDepth = 6; // as review.test.mjs: the blunder shows, and it is quick
const Blunder = ["f6", "h5"]; // 12... Nh5??, refused: 13. Nxh5 wins the knight

// The FEN of the fixture's position before the move at ply.
function fenBefore(ply) {
  const game = new Chess();
  game.loadPgn(Fixture);
  const replay = new Chess();
  for (const san of game.history().slice(0, ply - 1)) replay.move(san);
  return replay.fen();
}

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

// The review core's verdict on uci tried instead of the fixture's move from
// position index, at depth, as practice asks the page's worker for it.
async function coreVerdict(index, uci, depth) {
  const { call } = await reviewCore();
  call("vellReviewLoad", ["string", "number"], [Fixture, 1]);
  return call("vellReviewJudge", ["number", "string", "number", "number"], [index, uci, 1, depth]);
}

// Waits until the practice shows one of states (its data-state).
async function waitForState(page, ...states) {
  await page.waitForFunction((wanted) => wanted.includes(document.querySelector("#practice").dataset.state), states, { timeout: Patience });
  return page.$eval("#practice", (box) => box.dataset.state);
}

// Tries a move, on the board ([from, to]) or typed (a text), and waits for
// the engine's verdict on it (san): "refused" or "found".
async function tryMove(page, move, san) {
  if (typeof move === "string") {
    await page.fill("#move-input", move);
    await page.press("#move-input", "Enter");
  } else {
    await dragMove(page, ...move);
  }
  await page.waitForFunction(
    (s) => {
      const box = document.querySelector("#practice");
      return box.dataset.tried === s && ["refused", "found"].includes(box.dataset.state);
    },
    san,
    { timeout: Patience },
  ).catch(async (error) => {
    const box = await page.$eval("#practice", (b) => `${b.dataset.state} ${b.dataset.tried}: ${b.textContent}`);
    throw new Error(`no verdict on ${san}: ${box}`, { cause: error });
  });
  return page.$eval("#practice", (box) => box.dataset.state);
}

test("practice refuses the blunder with the engine's reply, accepts the best move, and sums up", { timeout: 240000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, Fixture);
  await reviewAt(page, `depth:${ReviewDepth}`);
  // Black's mistakes at this depth, in order; the blunder is one of them.
  const mistakes = await page.$$eval("#moves .move.mark-mistake, #moves .move.mark-blunder", (moves) =>
    moves.map((m) => Number(m.dataset.ply)).filter((ply) => ply % 2 === 0),
  );
  assert.ok(mistakes.includes(24), `Black's mistakes: ${mistakes}`);

  // Given up: the best line is shown, and the mistake is missed.
  const giveUp = async () => {
    await page.click("#practice-best");
    await waitForState(page, "shown");
    assert.match(await page.textContent("#practice-verdict"), /^Best: \d+… \S+/);
    assert.equal(await page.locator("#board [data-arrow]").count(), 1);
    await page.click("#practice-next");
  };
  const summary = async () =>
    page.$eval("#practice-prompt", (p) => ({ found: Number(p.dataset.found), missed: Number(p.dataset.missed) }));

  await page.selectOption("#practice-side", "b");
  await page.click("#practice-start");
  let found = 0;
  for (const ply of mistakes) {
    await waitForState(page, "asking");
    assert.match(await page.textContent("#practice-prompt"), new RegExp(`of ${mistakes.length}: `));
    if (ply !== 24) {
      await giveUp();
      continue;
    }
    assert.match(await page.textContent("#practice-prompt"), /12… Nh5\?\? was played/);
    assert.equal(await page.locator("#board [data-square='f6'][data-piece='bn']").count(), 1, "the position before the blunder");
    // The page shows the practice, not the review: its status, the FEN and
    // the move list at the position asked about, and no playing on from it.
    assert.equal(await page.textContent("#status"), await page.textContent("#practice-prompt"));
    assert.deepEqual((await page.textContent("#fen-output")).trim().split(" ").slice(0, 2), fenBefore(24).split(" ").slice(0, 2));
    assert.equal(await page.getAttribute("#moves .move.selected", "data-ply"), "23");
    assert.equal(await page.isDisabled("#play-here"), true);
    assert.equal(await tryMove(page, Blunder, "Nh5"), "refused");
    // The core's reason, joined to the move, then the engine's reply.
    const { reasonText } = await coreVerdict(23, Blunder.join(""), ReviewDepth);
    assert.equal(reasonText, "Loses the knight on h5 to 13. Nxh5.");
    const verdict = await page.textContent("#practice-verdict");
    assert.ok(verdict.startsWith("Nh5?? loses the knight on h5 to 13. Nxh5. "), verdict);
    assert.match(verdict, /\. Line: 13\. Nxh5 .*\(\+\d+\.\d\d\)\. Try another move\.$/);
    // The better move typed rather than played on the board.
    assert.equal(await tryMove(page, "d5", "d5"), "found");
    assert.match(await page.textContent("#practice-verdict"), /^d5 is right/);
    found++;
    await page.click("#practice-next");
  }
  await waitForState(page, "done");
  assert.deepEqual(await summary(), { found, missed: mistakes.length - found });
  assert.match(await page.textContent("#practice-verdict"), /12… Nh5\?\? found/);

  // Leaving practice shows the review again, from where practice starts anew.
  await page.click("#practice-end");
  assert.equal(await page.isVisible("#review-view"), true);
  await page.click("#practice-start");
  for (let i = 0; i < mistakes.length; ++i) {
    await waitForState(page, "asking");
    await giveUp();
  }
  await waitForState(page, "done");
  assert.deepEqual(await summary(), { found: 0, missed: mistakes.length });
  await page.click("#practice-end");
  assert.deepEqual(page.errors, []);
  await page.close();
});
