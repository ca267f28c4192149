// Chess960 on the page, in headless Chromium: a game starts from the set-up
// asked for (or a random one), castling works by moving the king onto its rook,
// by drag and by click, and the engine plays the game on.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { clickMove, copied, dragMove, listedMoves, Patience, startBrowser, waitForBoard, waitForPlies } from "./browser.mjs";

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

test("a Chess960 game starts from its set-up, castles by the king onto its rook, and the engine plays on", { timeout: 90000 }, async () => {
  const page = await browser.openPage();
  // A random set-up first: a Chess960 position, which is seldom the standard one.
  await page.selectOption("#variant", "chess960");
  await page.waitForFunction(() => /^Chess960 #\d+$/.test(document.querySelector("#game-kind").textContent), null, { timeout: Patience });
  const random = Number((await page.textContent("#game-kind")).slice(10));
  const randomFen = await shownFen(page);
  assert.equal(randomFen === StandardStart, random === 518, `set-up ${random}: ${randomFen}`);
  assert.match(randomFen, /^[rnbqk]{8}\/p{8}\/8\/8\/8\/8\/P{8}\/[RNBQK]{8} w KQkq - 0 1$/);

  await page.fill("#setup-number", "746");
  await page.click("#new-game");
  await page.waitForFunction(() => document.querySelector("#game-kind").textContent === "Chess960 #746", null, { timeout: Patience });
  assert.equal(await shownFen(page), SetUp746);
  await waitForBoard(page, SetUp746);

  // In analysis the person moves both sides.
  await page.click("#analyse");
  const knights = [["c1", "b3"], ["c8", "b6"], ["d1", "c3"], ["d8", "c6"]];
  for (const [index, [from, to]] of knights.entries()) {
    await dragMove(page, from, to);
    await waitForPlies(page, index + 1);
    await waitForBoard(page);
  }
  // White drags the king onto its rook, Black clicks the king and then its rook.
  await dragMove(page, "b1", "a1");
  await waitForPlies(page, 5);
  await waitForBoard(page);
  await clickMove(page, "b8", "a8");
  await waitForPlies(page, 6);
  const castled = await waitForBoard(page);
  assert.equal(castled, "2krbbqr/pppppppp/1nn5/8/8/1NN5/PPPPPPPP/2KRBBQR w - - 6 4");
  // The castling is framed where the king and the rook landed.
  const framed = await page.$$eval("#board .marker-frame", (marks) => marks.map((m) => m.dataset.square ?? m.parentElement?.dataset.square).sort());
  assert.deepEqual(framed, ["c8", "d8"]);
  assert.deepEqual(await listedMoves(page), ["Nb3", "Nb6", "Nc3", "Nc6", "O-O-O", "O-O-O"]);
  // The analysis reads the engine's Chess960 moves in SAN.
  await page.waitForFunction(() => /^4\. \S/.test(document.querySelector("#pv-lines .pv")?.textContent ?? ""), null, { timeout: Patience });

  // Out of analysis, a move of the person's gets a legal reply from the engine.
  await page.click("#analyse");
  await page.selectOption("#time", "move:500");
  await dragMove(page, "d2", "d4");
  await waitForPlies(page, 8);
  assert.equal(await page.isHidden("#error"), true, "the engine's reply is legal");
  assert.match(await page.textContent("#status"), /Your move/);
  // The game's PGN names the variant and the set-up, and castling as O-O-O.
  const pgn = await copied(page, "#copy-pgn");
  assert.match(pgn, /\[Variant "Chess960"\]\n\[SetUp "1"\]\n\[FEN "rknnbbqr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/RKNNBBQR w KQkq - 0 1"\]/);
  assert.match(pgn, /\n1\. Nb3 Nb6 2\. Nc3 Nc6 3\. O-O-O O-O-O 4\. d4 \S+ \*\n$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
