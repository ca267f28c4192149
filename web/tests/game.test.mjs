// A game against Vell as a person plays one, in headless Chromium: moves typed
// instead of played on the board, the clock that starts at a side's first
// move, the ways a game ends (resign, a draw offered, abort), the question
// before a game in progress is thrown away, what is kept across a reload, and
// the game copied as PGN with its players, date, time control and end.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { Chess } from "chess.js";
import { clickMove, copied, dragMove, listedMoves, loadPgn, Patience, startBrowser, waitForBoard, waitForPlies } from "./browser.mjs";
import { reviewAt } from "./reviewing.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const ThreeGames = fs.readFileSync(path.join(here, "fixtures/three-games.pgn"), "utf8");

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

async function typeMove(page, text) {
  await page.fill("#move-input", text);
  await page.press("#move-input", "Enter");
}


// The tag pairs of a PGN text by name.
function tagsOf(pgn) {
  return Object.fromEntries([...pgn.matchAll(/^\[(\w+) "((?:[^"\\]|\\.)*)"\]$/gm)].map((m) => [m[1], m[2]]));
}

function today() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${now.getFullYear()}.${two(now.getMonth() + 1)}.${two(now.getDate())}`;
}

test("moves typed in SAN or coordinates are played, a wrong one is named, and a record's moves are buttons", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await page.selectOption("#time", "move:500");
  await typeMove(page, "e4");
  await waitForPlies(page, 2);
  await typeMove(page, "g1f3");
  await waitForPlies(page, 4);
  const moves = await listedMoves(page);
  assert.deepEqual([moves[0], moves[2]], ["e4", "Nf3"]);
  const game = new Chess();
  for (const san of moves) game.move(san);
  // A move that is not legal here is named and nothing is played.
  const wrong = game.moves().includes("Qh5") ? "Ke3" : "Qh5";
  await typeMove(page, wrong);
  await page.waitForFunction((w) => document.querySelector("#move-entry-note").textContent === `${w} is no legal move here.`, wrong, { timeout: Patience });
  assert.equal(await page.getAttribute("body", "data-plies"), "4");
  assert.equal(await page.inputValue("#move-input"), wrong, "the text stays to be mended");

  // In a loaded game each move is a button that the keyboard reaches.
  page.once("dialog", (dialog) => dialog.accept());
  await loadPgn(page, ThreeGames);
  const third = page.locator("#moves .move[data-ply='3']");
  assert.equal(await third.evaluate((node) => node.tagName), "BUTTON");
  await third.focus();
  await page.keyboard.press("Enter");
  await page.waitForSelector("#moves .move[data-ply='3'].selected", { timeout: Patience });
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.logged, []);
  await page.close();
});

test("a side's clock starts at its first move, and the game ends by resignation with its tags", { timeout: 120000 }, async (t) => {
  const page = await browser.openPage();
  const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
  const level = levels.length > 1 ? levels[1] : "full";
  await page.selectOption("#level", level);
  await page.fill("#player-name", "Ada Lovelace");
  await page.selectOption("#time", "clock:180000:2000");
  // Nobody has moved: no clock runs, and the abort is offered.
  assert.equal(await page.textContent("#bottom-player .clock"), "3:00");
  assert.equal(await page.locator(".clock.running").count(), 0);
  assert.equal(await page.isVisible("#abort"), true);
  assert.equal(await page.isVisible("#resign"), false);
  await dragMove(page, "e2", "e4");
  await waitForPlies(page, 2);
  // Each side has moved once: the person's clock runs now, Vell's first move was free.
  await page.waitForSelector("#bottom-player .clock.running", { timeout: Patience });
  assert.equal(await page.textContent("#top-player .clock"), "3:00");
  assert.equal(await page.isVisible("#abort"), false);

  const playing = tagsOf(await copied(page, "#copy-pgn"));
  assert.equal(playing.White, "Ada Lovelace");
  assert.equal(playing.Black, level === "full" ? "Vell" : `Vell (level ${level})`);
  assert.equal(playing.Date, today());
  assert.equal(playing.TimeControl, "180+2");
  assert.equal(playing.Result, "*");
  assert.equal(playing.Termination, "unterminated");

  page.once("dialog", (dialog) => dialog.accept());
  await page.click("#resign");
  await page.waitForFunction(() => /You resigned/.test(document.querySelector("#status").textContent), null, { timeout: Patience });
  assert.equal(await page.locator(".clock.running").count(), 0, "the clocks stop");
  assert.equal(await page.isHidden("#game-end-buttons"), true);
  const resigned = tagsOf(await copied(page, "#copy-pgn"));
  assert.deepEqual([resigned.Result, resigned.Termination], ["0-1", "normal"]);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.logged, []);
  await page.close();
});

test("below full strength Vell takes its time: on a clock, its increments do not pile up", { timeout: 180000 }, async (t) => {
  const page = await browser.openPage();
  const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
  if (levels.length < 2) {
    t.skip("the engine declares no UCI_Elo, so the page offers full strength only");
    return page.close();
  }
  await page.selectOption("#level", levels[1]);
  await page.selectOption("#time", "clock:180000:2000");
  // Vell's first move is free; its second is charged, and 2 s come back after
  // it. A level that answered at once would stand at 3:02 and climb.
  for (const [san, plies] of [
    ["d4", 2],
    ["c4", 4],
  ]) {
    await page.fill("#move-input", san);
    await page.press("#move-input", "Enter");
    await waitForPlies(page, plies);
  }
  const clock = await page.textContent("#top-player .clock");
  const [minutes, seconds] = clock.split(":").map(Number);
  assert.ok(minutes * 60 + seconds <= 180, `Vell's clock after two moves: ${clock}`);
  await page.close();
});

test("a game is aborted before its second move, and a Chess960 game names its kind", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await page.selectOption("#colour", "b");
  await waitForPlies(page, 1);
  await page.click("#abort");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "Game aborted.", null, { timeout: Patience });
  assert.equal(await page.getAttribute("body", "data-plies"), "1", "Vell plays no more");
  const aborted = tagsOf(await copied(page, "#copy-pgn"));
  assert.deepEqual([aborted.Result, aborted.Termination, aborted.White], ["*", "abandoned", "Vell"]);

  await page.selectOption("#variant", "chess960");
  await page.fill("#setup-number", "0");
  await page.press("#setup-number", "Enter");
  await page.waitForFunction(() => document.querySelector("#game-kind").textContent === "Chess960 #0", null, { timeout: Patience });
  await waitForPlies(page, 1);
  const chess960 = tagsOf(await copied(page, "#copy-pgn"));
  assert.equal(chess960.Variant, "Chess960");
  assert.equal(chess960.SetUp, "1");
  assert.match(chess960.FEN, /^bbqnnrkr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/BBQNNRKR w/);
  await page.close();
});

// Sets up fen and plays from it until the person may offer a draw: their move,
// then Vell's.
async function setUpForOffer(page, fen, move) {
  await page.fill("#fen-input", fen);
  await page.click("#load-fen");
  await waitForBoard(page, fen);
  await clickMove(page, ...move);
  await waitForPlies(page, 2);
  await page.waitForSelector("#offer-draw:not([disabled])", { timeout: Patience });
}

test("Vell takes a draw where it stands worse and declines it where it stands better", { timeout: 180000 }, async () => {
  const page = await browser.openPage();
  await page.selectOption("#time", "move:500");
  // Vell, with Black, has a lone king against a queen: it takes the draw.
  await setUpForOffer(page, "4k3/8/8/8/8/8/Q7/4K3 w - - 0 1", ["e1", "f2"]);
  await page.click("#offer-draw");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "Draw agreed.", null, { timeout: Patience });
  const agreed = tagsOf(await copied(page, "#copy-pgn"));
  assert.deepEqual([agreed.Result, agreed.Termination], ["1/2-1/2", "normal"]);

  // With the queen, Vell plays on; the offer waits for the person's next move.
  await setUpForOffer(page, "4k3/8/8/8/8/8/q7/4K3 w - - 0 1", ["e1", "f1"]);
  await page.click("#offer-draw");
  await page.waitForFunction(() => /^Vell declines the draw\. Vell played 1… \S+\. Your move \(White\)\.$/.test(document.querySelector("#status").textContent), null, { timeout: Patience });
  assert.equal(await page.isDisabled("#offer-draw"), true);
  assert.equal(await page.getAttribute("body", "data-plies"), "2");
  await page.close();
});

test("a game in progress is kept unless the person lets it go, and comes back after a reload with its settings, games and review", { timeout: 240000 }, async () => {
  const page = await browser.openPage();
  const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
  const level = levels.at(-2) ?? "full";
  await page.selectOption("#level", level);
  await page.selectOption("#time", "clock:300000:3000");
  await page.selectOption("#colour", "b");
  await waitForPlies(page, 1);
  await waitForBoard(page);
  const first = (await listedMoves(page))[0];
  const reply = new Chess();
  reply.move(first);
  const answer = reply.moves({ verbose: true })[0];
  await clickMove(page, answer.from, answer.to);
  await waitForPlies(page, 3);
  await waitForBoard(page);

  // New game asks first; "no" keeps the game.
  const asked = [];
  page.once("dialog", (dialog) => asked.push(dialog.message()) && dialog.dismiss());
  await page.click("#new-game");
  assert.deepEqual(asked, ["Discard the game in progress?"]);
  assert.equal(await page.getAttribute("body", "data-plies"), "3");

  const moves = await listedMoves(page);
  await page.reload();
  await page.waitForSelector("body[data-page='ready']", { timeout: Patience });
  await waitForPlies(page, 3);
  assert.deepEqual((await listedMoves(page)).slice(0, 3), moves);
  assert.equal(await page.inputValue("#level"), level);
  assert.equal(await page.inputValue("#time"), "clock:300000:3000");
  assert.equal(await page.inputValue("#colour"), "b");
  assert.match(await page.textContent("#bottom-player .player-name"), /^You \(Black\)$/);
  assert.match(await page.textContent("#top-player .clock"), /^[0-5]:\d\d$/, "Vell's clock, with its increments");

  // Pasted games and a review of one of them come back too, at the move on view.
  page.once("dialog", (dialog) => dialog.accept());
  await loadPgn(page, ThreeGames);
  await page.click("#game-list li:nth-child(2) button");
  await waitForPlies(page, 7);
  await reviewAt(page, "depth:4");
  await page.click("#moves .move[data-ply='5']");
  await page.reload();
  await page.waitForSelector("body[data-page='ready']", { timeout: Patience });
  assert.equal(await page.locator("#game-list li").count(), 3);
  assert.equal(await page.getAttribute("#game-list li:nth-child(2)", "class"), "current");
  assert.equal(await page.isVisible("#review-graph"), true);
  assert.equal(await page.isDisabled("#review-copy"), false, "the review is there, not made again");
  assert.equal(await page.getAttribute("#moves .move.selected", "data-ply"), "5");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("New game and Take back while Vell thinks leave the board library quiet", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await page.selectOption("#time", "move:3000");
  page.on("dialog", (dialog) => dialog.accept());
  for (const button of ["#new-game", "#take-back"]) {
    await waitForBoard(page);
    await clickMove(page, "d2", "d4");
    await page.waitForSelector("body[data-engine='searching']", { timeout: Patience });
    await page.click(button);
    await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
    await waitForBoard(page);
  }
  assert.deepEqual(page.logged, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});
