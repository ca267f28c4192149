// Loaded games on the page, in headless Chromium: a text of several games is
// read by the engine's own reader and offered in a list, a game that cannot be
// read is named with its reason while the others load, each with its opening,
// and a loaded game is a record that the engine never plays on until a person
// plays on from a move.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { loadPgn, Patience, startBrowser, waitForBoard, waitForPlies } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
// Three games; the second has an escaped line, a null move in a variation and
// an escaped quote in a tag, and ends unfinished (*).
const ThreeGames = fs.readFileSync(path.join(here, "fixtures/three-games.pgn"), "utf8");
const SecondGameEnd = "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4";
const IdleWaitMs = 5000; // how long an idle engine is watched for a move nobody asked for

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const playerLabels = (page) => page.$$eval(".player .player-name", (names) => names.map((n) => n.textContent));

test("a paste of three games offers all three, and the game picked is shown with its players", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, ThreeGames);
  await page.waitForSelector("#game-list li.current", { timeout: Patience });
  const offered = await page.$$eval("#game-list li", (items) => items.map((item) => item.textContent));
  assert.deepEqual(offered, [
    "Paul Morphy – Duke Karl / Count Isouard · C41 Philidor Defense · Paris · 1858 · 1-0",
    'Ada Lovelace – Charles Babbage · D50 Queen\'s Gambit Declined: Modern Variation · Club "Spring" Open · 2024.03.02 · *',
    "Anna – Bert · A00 Barnes Opening: Fool's Mate · Casual · 0-1",
  ]);
  await page.click("#game-list li:nth-child(2) button");
  await page.waitForFunction(() => document.body.dataset.plies === "7", null, { timeout: Patience });
  assert.equal(await waitForBoard(page), SecondGameEnd);
  assert.deepEqual((await playerLabels(page)).sort(), ["Ada Lovelace (White)", "Charles Babbage (Black)"]);
  // The opening the review's book names, under the board with the players.
  assert.equal(await page.textContent("#game-kind"), "D50 Queen's Gambit Declined: Modern Variation");
  assert.equal(await page.getAttribute("#game-list li:nth-child(2)", "class"), "current");
  assert.equal(await page.isHidden("#error"), true);

  // A game that cannot be read is listed with the reason; the others load.
  const [first, , third] = ThreeGames.split(/\n(?=\[Event )/);
  await loadPgn(page, [first, '[Event "Broken"]\n\n1. e4 e5 2. Ke3 *\n', third].join("\n"));
  await page.waitForSelector("#game-list li.unread", { timeout: Patience });
  const unread = await page.textContent("#game-list li.unread");
  assert.match(unread, /^game 2 cannot be read: .*Ke3.* \(line \d+\)$/);
  assert.match(await page.textContent("#error"), /game 2 cannot be read/);
  await waitForPlies(page, 33);
  assert.match((await playerLabels(page)).join(" "), /Paul Morphy \(White\)/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a loaded game that ends with * gets no move from the engine, until a person plays on from a move", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, ThreeGames.split(/\n(?=\[Event )/)[1]);
  await page.waitForFunction(() => document.body.dataset.plies === "7", null, { timeout: Patience });
  await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
  // An absence: nothing may happen while the engine is free.
  await page.waitForTimeout(IdleWaitMs);
  assert.equal(await page.getAttribute("body", "data-plies"), "7");
  assert.equal(await page.getAttribute("body", "data-engine"), "idle");
  assert.match(await page.textContent("#status"), /unfinished/);

  // Back two moves, and play on as White from there: Vell answers as Black.
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("ArrowLeft");
  await page.selectOption("#colour", "w");
  assert.equal(await page.textContent("#play-here"), "Play from here as White");
  await page.click("#play-here");
  await page.waitForFunction(() => document.body.dataset.plies === "5", null, { timeout: Patience });
  await waitForPlies(page, 6);
  assert.deepEqual((await playerLabels(page)).sort(), ["Vell (Black)", "You (White)"]);
  assert.match(await page.textContent("#status"), /Your move/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
