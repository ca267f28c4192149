// The page in a real browser: Debian's Chromium, headless, on the built site.
// Each test plays or analyses through the board and controls as a person
// would, and checks what the page shows against chess.js in node.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { Chess } from "chess.js";
import { clickMove, dragMove, drawnPieces, fenPieces, listedMoves, loadPgn, Patience, startBrowser, waitForBoard, waitForPlies } from "./browser.mjs";

const MateInTwo = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

// Replays the SAN moves the page lists from fen; fails on an illegal one.
function replay(fen, moves) {
  const game = new Chess(fen);
  for (const san of moves) assert.ok(game.move(san), `${san} is legal after ${game.fen()}`);
  return game;
}

async function shownFen(page) {
  return (await page.textContent("#fen-output")).trim();
}

async function setUpFen(page, fen) {
  await page.fill("#fen-input", fen);
  await page.click("#load-fen");
}

async function pvLines(page) {
  return page.$$eval("#pv-lines li", (items) =>
    items.map((li) => ({
      depth: Number(li.querySelector(".depth").textContent.slice(1)),
      score: li.querySelector(".score").textContent,
      pv: li.querySelector(".pv").textContent,
    })),
  );
}

// The first move of a line such as "12. Nf3 Nc6" or "12… Nc6 13. Nf3".
const firstMove = (pv) => pv.split(" ").find((word) => !/^\d+[.…]$/.test(word));

test("the page loads with nothing from elsewhere, asks for nothing it lacks, and the engine reports ready", { timeout: 60000 }, async () => {
  const failed = [];
  browser.context.on("response", (response) => {
    if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`);
  });
  const page = await browser.openPage();
  // The page names its icon, which the site has: a browser asks for
  // /favicon.ico, which the site has not, only when the page names none.
  const icon = await page.evaluate(async () => {
    const link = document.querySelector("link[rel~='icon']");
    return link ? (await fetch(link.href)).status : "no icon named";
  });
  assert.equal(icon, 200);
  assert.match(await page.textContent("#engine-name"), /^Vell /);
  assert.match(await page.textContent("#status"), /Your move/);
  assert.equal(await page.isHidden("#error"), true);
  assert.deepEqual(browser.blocked, [], "requests outside the local server");
  assert.deepEqual(failed, [], "files the site lacks");
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.logged, [], "a clean load logs nothing");
  await page.close();
});

test("a page whose engine cannot be loaded says so", { timeout: 60000 }, async () => {
  const page = await browser.openPage(undefined, (p) => p.route("**/engine/vell.js", (route) => route.abort()));
  await page.waitForSelector("#error:not([hidden])", { timeout: Patience });
  assert.match(await page.textContent("#error"), /engine could not be loaded/);
  assert.match(await page.textContent("#status"), /not available/);
  assert.equal(await page.getAttribute("body", "data-engine"), "failed");
  await page.close();
});

describe("playing", () => {
  test("a move by drag and a move by click each get a legal reply", { timeout: 120000 }, async () => {
    const page = await browser.openPage();
    await page.selectOption("#time", "move:500");
    for (const [play, from, to, count] of [
      [dragMove, "e2", "e4", 2],
      [clickMove, "d2", "d4", 4],
    ]) {
      // The board takes input once its pieces stand where the game has them.
      await waitForBoard(page);
      await play(page, from, to);
      await waitForPlies(page, count);
      const moves = await listedMoves(page);
      assert.equal(moves.length, count);
      assert.equal(replay(new Chess().fen(), moves).fen(), await shownFen(page));
      assert.match(await page.textContent("#status"), /Your move/);
      assert.equal(await page.isHidden("#error"), true, "no illegal reply");
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("a promotion asks for the piece and the engine answers the position after it", { timeout: 60000 }, async () => {
    const page = await browser.openPage();
    const fen = "4k3/1P6/8/8/8/8/P7/4K3 w - - 0 1";
    await setUpFen(page, fen);
    await waitForBoard(page, fen);
    await clickMove(page, "b7", "b8");
    await page.click("#board rect.promotion-dialog-button[data-piece='wn']");
    await waitForPlies(page, 2);
    const moves = await listedMoves(page);
    assert.equal(moves[0], "b8=N");
    assert.equal(replay(fen, moves).fen(), await waitForBoard(page));
    await page.close();
  });

  test("the Level menu names each level in words and remembers the one chosen", { timeout: 120000 }, async (t) => {
    const page = await browser.openPage();
    const levels = await page.$$eval("#level option", (options) => options.map((o) => [o.value, o.textContent]));
    if (levels.length < 2) {
      t.skip("the engine declares no UCI_Elo, so the page offers full strength only");
      await page.close();
      return;
    }
    assert.deepEqual(levels[0], ["full", "Full strength"]);
    const elos = levels.slice(1).map(([value, text]) => {
      assert.match(text, new RegExp(`^${value} - [a-z ]+$`));
      return Number(value);
    });
    assert.deepEqual(elos, [...elos].sort((a, b) => a - b), "from the weakest up");
    await page.selectOption("#level", levels[2][0]);
    await page.reload();
    await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
    assert.equal(await page.inputValue("#level"), levels[2][0]);
    await page.close();
  });

  test("at the lowest level Vell's replies are legal and the game goes on to its end", { timeout: 600000 }, async (t) => {
    const page = await browser.openPage();
    const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
    if (levels.length < 2) {
      t.skip("the engine declares no UCI_Elo, so the page offers full strength only");
      await page.close();
      return;
    }
    await page.selectOption("#level", levels[1]);
    await page.selectOption("#time", "move:500");
    // A fixed sequence of "random" choices, so that a failure repeats.
    let seed = 12345;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let ply = 0; ply < 600; ply += 2) {
      const game = new Chess(await waitForBoard(page));
      if (game.isGameOver()) break;
      const choices = game.moves({ verbose: true });
      const move = choices[Math.floor(random() * choices.length)];
      await clickMove(page, move.from, move.to);
      if (move.promotion) await page.click(`#board rect.promotion-dialog-button[data-piece='w${move.promotion}']`);
      const after = new Chess(game.fen());
      after.move(move);
      if (after.isGameOver()) break;
      await waitForPlies(page, ply + 2);
    }
    const moves = await listedMoves(page);
    const game = replay(new Chess().fen(), moves);
    assert.ok(game.isGameOver(), `the game ended, after ${moves.length} moves`);
    assert.equal(await page.isHidden("#error"), true, "no illegal reply");
    assert.match(await page.textContent("#status"), /wins|draw/);
    await page.close();
  });
});

describe("analysis", () => {
  test("three lines show three distinct moves, and the depth rises", { timeout: 60000 }, async () => {
    const page = await browser.openPage();
    await page.selectOption("#lines", "3");
    await page.click("#analyse");
    await page.waitForFunction(() => document.querySelectorAll("#pv-lines li").length === 3, null, { timeout: Patience });
    const first = await pvLines(page);
    assert.equal(new Set(first.map((line) => firstMove(line.pv))).size, 3, JSON.stringify(first));
    const depth = Math.max(...first.map((line) => line.depth));
    await page.waitForFunction(
      (d) => [...document.querySelectorAll("#pv-lines .depth")].some((e) => Number(e.textContent.slice(1)) > d),
      depth,
      { timeout: Patience },
    );
    await page.close();
  });

  test("a move restarts the analysis on the new position, and leaving it stops the engine", { timeout: 120000 }, async () => {
    const page = await browser.openPage();
    await page.click("#analyse");
    await page.waitForSelector("#pv-lines li", { timeout: Patience });
    await waitForBoard(page);
    await page.waitForFunction(() => Number(document.querySelector("#pv-lines .depth").textContent.slice(1)) >= 8, null, {
      timeout: Patience,
    });
    // In analysis the person moves both sides; the lines follow.
    await dragMove(page, "e2", "e4");
    await page.waitForFunction(() => /^1… /.test(document.querySelector("#pv-lines .pv")?.textContent ?? ""), null, {
      timeout: Patience,
    });
    const fen = await waitForBoard(page);
    const line = (await pvLines(page))[0];
    assert.ok(new Chess(fen).move(firstMove(line.pv)), `${line.pv} starts with a legal move`);
    // Back to the person's turn, so that leaving analysis leaves the engine idle.
    await dragMove(page, "e7", "e5");
    await page.waitForFunction(() => /^2\. /.test(document.querySelector("#pv-lines .pv")?.textContent ?? ""), null, {
      timeout: Patience,
    });
    assert.equal(await page.getAttribute("body", "data-engine"), "searching");
    await page.click("#analyse");
    await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
    assert.deepEqual(await listedMoves(page), ["e4", "e5"]);
    assert.match(await page.textContent("#status"), /Your move/);
    await page.close();
  });
});

describe("positions", () => {
  test("a FEN with a mate in two shows the mate score", { timeout: 60000 }, async () => {
    const page = await browser.openPage();
    await setUpFen(page, MateInTwo);
    assert.equal(await shownFen(page), MateInTwo);
    await page.click("#analyse");
    await page.waitForFunction(() => document.querySelector("#pv-lines .score")?.textContent === "#2", null, {
      timeout: Patience,
    });
    const line = (await pvLines(page))[0];
    assert.match(line.pv, /^10\. Nf6\+ gxf6 11\. Bxf7#/);
    await page.click("#analyse");
    await page.close();
  });

  test("a bad FEN or PGN shows an error and changes nothing", { timeout: 60000 }, async () => {
    const page = await browser.openPage();
    await waitForBoard(page, new Chess().fen());
    await dragMove(page, "g1", "f3");
    await waitForPlies(page, 2);
    const fen = await waitForBoard(page);
    const moves = await listedMoves(page);
    const cases = [
      ["#fen-input", "#load-fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", /FEN/],
      ["#fen-input", "#load-fen", "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", /FEN/],
      ["#fen-input", "#load-fen", "not a position", /FEN/],
      ["#pgn-input", "#load-pgn", "1. e4 e5 2. Ke3 Nc6 *", /PGN/],
      ["#pgn-input", "#load-pgn", "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# Ke7 1-0", /PGN/],
    ];
    for (const [input, button, text, message] of cases) {
      await page.fill(input, text);
      await page.click(button);
      await page.waitForSelector("body:not([data-load='reading'])", { timeout: Patience });
      assert.equal(await page.isVisible("#error"), true, `an error for ${text}`);
      assert.match(await page.textContent("#error"), message);
      assert.equal(await shownFen(page), fen, `the position after ${text}`);
      assert.deepEqual(await drawnPieces(page), fenPieces(fen), `the board after ${text}`);
      assert.deepEqual(await listedMoves(page), moves, `the moves after ${text}`);
    }
    // A good PGN then replaces the game, once the person agrees to leave the
    // game in progress, and clears the error.
    const asked = [];
    page.once("dialog", (dialog) => asked.push(dialog.message()) && dialog.accept());
    await loadPgn(page, '[Event "t"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *');
    assert.deepEqual(asked, ["Discard the game in progress?"]);
    assert.equal(await page.isHidden("#error"), true);
    assert.deepEqual((await listedMoves(page)).slice(0, 6), ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6"]);
    await page.close();
  });
});
