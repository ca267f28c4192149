// Chess960 on the page, in headless Chromium: a game starts from the set-up
// asked for (or a random one), castling works by moving the king onto its rook,
// by drag and by click, and the engine plays the game on.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { clickMove, dragMove, listedMoves, startBrowser } from "./browser.mjs";

// Set-up 746: RKNNBBQR. Once the knights are out, both sides may castle queen
// side: the king from b1 to c1 and the rook from a1 to d1.
const SetUp746 = "rknnbbqr/pppppppp/8/8/8/8/PPPPPPPP/RKNNBBQR w KQkq - 0 1";
const StandardStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

async function shownFen(page) {
  return (await page.textContent("#fen-output")).trim();
}

// The pieces of a FEN's placement as "square:piece" texts, as the board draws them.
function fenPieces(fen) {
  const pieces = [];
  fen.split(" ")[0].split("/").forEach((row, r) => {
    let file = 0;
    for (const c of row) {
      if (/\d/.test(c)) file += Number(c);
      else {
        const colour = c === c.toUpperCase() ? "w" : "b";
        pieces.push(`${"abcdefgh"[file]}${8 - r}:${colour}${c.toLowerCase()}`);
        file++;
      }
    }
  });
  return pieces.sort();
}

async function waitForBoard(page, fen) {
  const want = JSON.stringify(fenPieces(fen));
  await page.waitForFunction(
    (w) => JSON.stringify([...document.querySelectorAll("#board g[data-piece][data-square]")].map((g) => `${g.dataset.square}:${g.dataset.piece}`).sort()) === w,
    want,
    { timeout: 5000 },
  );
}

async function waitForMoveCount(page, count, timeout = 5000) {
  await page.waitForFunction((n) => document.querySelectorAll("#moves .san").length >= n, count, { timeout });
}

test("a Chess960 game starts from its set-up, castles by the king onto its rook, and the engine plays on", { timeout: 90000 }, async () => {
  const page = await browser.openPage();
  // A random set-up first: a Chess960 position, which is seldom the standard one.
  await page.selectOption("#variant", "chess960");
  await page.waitForFunction(() => /^Chess960 #\d+$/.test(document.querySelector("#game-kind").textContent));
  const random = Number((await page.textContent("#game-kind")).slice(10));
  const randomFen = await shownFen(page);
  assert.equal(randomFen === StandardStart, random === 518, `set-up ${random}: ${randomFen}`);
  assert.match(randomFen, /^[rnbqk]{8}\/p{8}\/8\/8\/8\/8\/P{8}\/[RNBQK]{8} w KQkq - 0 1$/);

  await page.fill("#setup-number", "746");
  await page.click("#new-game");
  await page.waitForFunction(() => document.querySelector("#game-kind").textContent === "Chess960 #746");
  assert.equal(await shownFen(page), SetUp746);
  await waitForBoard(page, SetUp746);

  // In analysis the person moves both sides.
  await page.click("#analyse");
  for (const [from, to] of [["c1", "b3"], ["c8", "b6"], ["d1", "c3"], ["d8", "c6"]]) {
    await dragMove(page, from, to);
    await waitForBoard(page, await shownFen(page));
  }
  // White drags the king onto its rook, Black clicks the king and then its rook.
  await dragMove(page, "b1", "a1");
  await waitForMoveCount(page, 5);
  await waitForBoard(page, await shownFen(page));
  await clickMove(page, "b8", "a8");
  await waitForMoveCount(page, 6);
  const castled = await shownFen(page);
  assert.equal(castled, "2krbbqr/pppppppp/1nn5/8/8/1NN5/PPPPPPPP/2KRBBQR w - - 6 4");
  await waitForBoard(page, castled);
  assert.deepEqual(await listedMoves(page), ["Nb3", "Nb6", "Nc3", "Nc6", "O-O-O", "O-O-O"]);
  // The analysis reads the engine's Chess960 moves in SAN.
  await page.waitForFunction(() => /^4\. \S/.test(document.querySelector("#pv-lines .pv")?.textContent ?? ""), null, { timeout: 10000 });

  // Out of analysis, a move of the person's gets a legal reply from the engine.
  await page.click("#analyse");
  await page.selectOption("#time", "move:500");
  await dragMove(page, "d2", "d4");
  await waitForMoveCount(page, 8, 8000);
  assert.equal(await page.isHidden("#error"), true, "the engine's reply is legal");
  assert.match(await page.textContent("#status"), /Your move/);
  // The game's PGN names the variant and the set-up, and castling as O-O-O.
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: browser.origin });
  await page.click("#copy-pgn");
  await page.waitForFunction(() => /copied/.test(document.querySelector("#status").textContent));
  const pgn = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(pgn, /\[Variant "Chess960"\]\n\[SetUp "1"\]\n\[FEN "rknnbbqr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/RKNNBBQR w KQkq - 0 1"\]/);
  assert.match(pgn, /\n1\. Nb3 Nb6 2\. Nc3 Nc6 3\. O-O-O O-O-O 4\. d4 \S+ \*\n$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
