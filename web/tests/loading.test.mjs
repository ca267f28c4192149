// Loading games as people have them, in headless Chromium: a "download all my
// games" file of 50 MB, a game with a huge comment, a file that is no PGN, a
// result that the game contradicts, and a lichess export with its comments,
// NAGs, variations and clock times, which the page shows and copies back whole.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { Chess } from "chess.js";
import { copied, loadPgn, Patience, startBrowser, waitForBoard, waitForPlies } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const Lichess = fs.readFileSync(path.join(here, "fixtures/lichess.pgn"), "utf8");
const ThreeGames = fs.readFileSync(path.join(here, "fixtures/three-games.pgn"), "utf8");
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "vell-loading-"));

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Opens a file of the given contents through the page's file button, as a
// person picks one, and waits until the page has read it.
async function openFile(page, name, contents) {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, contents);
  await page.setInputFiles("#pgn-file", file);
  await page.waitForSelector("body[data-load='idle']", { timeout: Patience * 5 });
}


test("a 50 MB file of games loads and lists them all, and a small paste loads after it", { timeout: 600000 }, async () => {
  const page = await browser.openPage();
  // 40-move games with clocks, as a site's export of all of a player's games.
  const game = new Chess();
  game.loadPgn(fs.readFileSync(path.join(here, "fixtures/blunder.pgn"), "utf8"));
  const moves = game.history();
  const movetext = moves.map((san, i) => `${i % 2 ? "" : `${i / 2 + 1}. `}${san} { [%clk 0:0${i % 10}:${10 + (i % 50)}] }`).join(" ");
  const games = [];
  let size = 0;
  for (let n = 1; size < 50 * 1024 * 1024; n++) {
    const text = `[Event "Rated blitz game"]\n[Site "https://example.org/${n}"]\n[White "player${n}"]\n[Black "rival${n}"]\n[Result "1-0"]\n\n${movetext} 1-0\n\n`;
    games.push(text);
    size += text.length;
  }
  await openFile(page, "all-my-games.pgn", games.join(""));
  assert.equal(await page.isHidden("#error"), true, await page.textContent("#error"));
  await waitForPlies(page, moves.length);
  assert.equal(await page.locator("#game-list li").count(), games.length);
  assert.match(await page.textContent("#status"), /^player1 – rival1: the game ended 1-0/);
  // The last game of the list opens too.
  await page.click("#game-list li:last-child button");
  const last = `player${games.length} (White)`;
  await page.waitForFunction((name) => [...document.querySelectorAll(".player-name")].some((n) => n.textContent === name), last, { timeout: Patience });

  // The reader goes on working: a paste, Chess960, and a game with a 3 MB comment.
  await loadPgn(page, "1. e4 e5 *");
  assert.equal(await page.isHidden("#error"), true, await page.textContent("#error"));
  assert.equal(await page.getAttribute("body", "data-plies"), "2");
  assert.equal(await page.isHidden("#game-list"), true);
  await openFile(page, "long-comment.pgn", `[Event "Notes"]\n\n1. d4 { ${"a long note ".repeat(262144)}} d5 2. c4 *\n`);
  assert.equal(await page.isHidden("#error"), true, await page.textContent("#error"));
  await waitForPlies(page, 3);
  await page.selectOption("#variant", "chess960");
  await waitForBoard(page);
  assert.equal(await page.isHidden("#error"), true, await page.textContent("#error"));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a file that holds no text is refused as not a PGN", { timeout: 60000 }, async () => {
  const page = await browser.openPage();
  const png = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
  await page.setInputFiles("#pgn-file", { name: "board.png", mimeType: "image/png", buffer: png });
  await page.waitForSelector("#error:not([hidden])", { timeout: Patience });
  assert.equal(await page.textContent("#error"), "board.png is not a PGN file: it holds no text.");
  assert.equal(await page.getAttribute("body", "data-plies"), "0");
  // A file of Windows-1252 text is read as such.
  await openFile(page, "old.pgn", Buffer.from('[White "Ren\xe9"]\n[Black "J\xfcrgen"]\n\n1. e4 *\n', "latin1"));
  assert.match(await page.textContent("#bottom-player .player-name"), /^René \(White\)$/);
  assert.match(await page.textContent("#top-player .player-name"), /^Jürgen \(Black\)$/);
  await page.close();
});

test("a result that the game contradicts is noted with its line", { timeout: 60000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, '[Event "Scholar"]\n[Result "0-1"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6\n4. Qxf7# 0-1\n');
  const status = await page.textContent("#status");
  assert.match(status, /Note: .*\(line 5\)\./);
  assert.doesNotMatch(status, /undefined/);
  await page.close();
});

test("a lichess game shows its comments, NAGs, variations and clock times, and copies back whole", { timeout: 120000 }, async () => {
  const page = await browser.openPage();
  await loadPgn(page, ThreeGames + "\n" + Lichess);
  await page.click("#game-list li:nth-child(4) button");
  await waitForPlies(page, 24);
  const entry = (ply) => page.locator(`#moves .move[data-ply='${ply}']`);
  // 9... Nb8: Black's clock went from 2:38 to 2:05.4 with 2 s added.
  // lichess's verdict on it (its ?!, its words and its better line) is
  // lichess's, not the player's, and is not shown; the player's own are.
  assert.equal(await entry(18).locator(".nag").count(), 0);
  assert.equal(await entry(19).locator(".nag").textContent(), "!");
  assert.equal(await entry(18).locator(".move-clock").textContent(), "2:05");
  assert.equal(await entry(18).locator(".move-spent").textContent(), "35 s");
  assert.equal(await entry(19).locator(".move-spent").textContent(), "7.0 s");
  assert.equal(await entry(1).locator(".move-clock").textContent(), "3:00");
  assert.equal(await entry(1).locator(".move-spent").count(), 0, "no time for a side's first move");
  const comments = await page.$$eval("#moves .move-comment", (nodes) => nodes.map((n) => n.textContent));
  assert.deepEqual(comments, ["A friendly game before the club evening.", "Black keeps the knight for c5."]);
  assert.deepEqual(await page.$$eval("#moves .move-variation", (nodes) => nodes.map((n) => n.textContent)), ["(10... Bb7 11. Nbd2 Nbd7)"]);
  // Beside the board, the players' clocks at the move on view.
  await entry(18).click();
  await waitForBoard(page);
  assert.equal(await page.textContent("#top-player .clock"), "2:05");
  assert.equal(await page.textContent("#bottom-player .clock"), "2:45");

  // Copy PGN gives the game's own text (as pasted, where a text box ends each
  // line with LF alone), Copy FEN the position on view.
  assert.equal(await copied(page, "#copy-pgn"), `${Lichess.replace(/\r\n/g, "\n").trim()}\n`);
  const atNb8 = new Chess();
  const sans = Lichess.split(/\r?\n\r?\n/)[1].replace(/\{[^}]*\}|\([^)]*\)|\$\d+|\d+\.+/g, " ").trim().split(/\s+/);
  for (const san of sans.slice(0, 18)) atNb8.move(san);
  assert.equal(await copied(page, "#copy-fen"), atNb8.fen());
  assert.deepEqual(page.errors, []);
  await page.close();
});
