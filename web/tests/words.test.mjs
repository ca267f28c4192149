// The review's words on the page, in headless Chromium: the game's opening, a
// book move, the reason for a mark, the good moves (! and !!) and the key
// moments, each as the review core words it, checked against the core run
// under node on the same game at the same depth.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { loadPgn, Patience, startBrowser, waitForBoard } from "./browser.mjs";
import { coreReview, reviewAt } from "./reviewing.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const Fixture = fs.readFileSync(path.join(here, "fixtures/blunder.pgn"), "utf8");
const ReviewDepth = 6; // as review.test.mjs: the blunder shows, and it is quick
const BlunderPly = 24; // 12... Nh5??, which loses the knight to 13. Nxh5
const BookPly = 5; // 3. Bc4, a move of the book

// Games whose one good move the review praises at ReviewDepth: a queen given
// up for a smothered mate, and a knight's only way out.
const GoodMoves = [
  {
    mark: "brilliant",
    move: "30. Qg8+!!",
    pgn: '[FEN "3r3k/6pp/7N/8/2Q5/8/6PP/6K1 w - - 0 30"]\n[SetUp "1"]\n\n30. Qg8+ Rxg8 31. Nf7# 1-0\n',
  },
  {
    mark: "only",
    move: "17. Nb6!",
    pgn: '[FEN "Nq2kbnr/1p3p2/p1n1p1p1/2P1P2p/1P3P1P/P2p3R/6P1/R1BQK3 w Qk - 1 17"]\n[SetUp "1"]\n\n17. Nb6 Qc7 *\n',
  },
];

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const openingText = (opening) => `${opening.eco} ${opening.name}`;
const notes = (page) => page.$$eval("#review-notes p", (lines) => lines.map((line) => line.textContent));
const moments = (page) =>
  page.$$eval("#review-moments li", (items) =>
    items.map((item) => ({
      ply: Number(item.querySelector(".moment").dataset.ply),
      move: item.querySelector(".moment").textContent,
      words: item.querySelector(".moment-words").textContent,
    })),
  );

// Shows the move at ply by a click on selector, and waits until the board and
// the words below the graph are those of that move.
async function showMove(page, selector, game, ply) {
  await page.click(selector);
  await waitForBoard(page, game.moves[ply - 1].fen);
  await page.waitForFunction((p) => document.querySelector("#moves .move.selected")?.dataset.ply === String(p), ply, { timeout: Patience });
}

test("a review names the game's opening, and shows a book move, the reason for a mark and the key moments in the core's words", { timeout: 180000 }, async () => {
  const core = await coreReview(Fixture, ReviewDepth);
  const blunder = core.annotation.moves[BlunderPly - 1];
  assert.match(blunder.reasonText, /^Loses the knight on h5 to 13\. Nxh5\.$/, "the core's reason for the blunder");
  const page = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(page, Fixture);
  // The loaded game's opening, under the board with its players.
  assert.equal(await page.textContent("#game-kind"), openingText(core.game.opening));
  await reviewAt(page, `depth:${ReviewDepth}`);
  assert.equal(await page.textContent("#review-opening"), `Opening: ${openingText(core.annotation.opening)}`);

  // The key moments: the mistakes and blunders with their reasons.
  const expected = core.annotation.moves
    .filter((move) => ["mistake", "blunder"].includes(move.mark) || move.good)
    .map((move) => ({ ply: move.ply, words: move.reasonText ?? move.goodText }));
  assert.ok(expected.some((moment) => moment.ply === BlunderPly), JSON.stringify(expected));
  const listed = await moments(page);
  assert.deepEqual(
    listed.map(({ ply, words }) => ({ ply, words })),
    expected,
  );
  assert.equal(listed.find((moment) => moment.ply === BlunderPly).move, "12… Nh5??");

  // A click on a moment shows its move, with the reason under the better move.
  await showMove(page, `#review-moments .moment[data-ply='${BlunderPly}']`, core.game, BlunderPly);
  assert.match(await page.textContent("#review-move"), /^12… Nh5\?\? /);
  assert.match(await page.textContent("#review-better"), /^Better: 12… d5 /);
  assert.deepEqual(await notes(page), [blunder.reasonText]);
  assert.equal(await page.getAttribute(`#review-moments .moment[data-ply='${BlunderPly}']`, "aria-current"), "true");

  // A book move says so, with the opening it stands in; the moment on view goes.
  const book = core.annotation.moves[BookPly - 1].book;
  assert.ok(book, "3. Bc4 is a book move");
  await showMove(page, `#moves .move[data-ply='${BookPly}']`, core.game, BookPly);
  assert.deepEqual(await notes(page), [`Book move (${openingText(book)}).`]);
  assert.equal(await page.locator("#review-moments .moment.selected").count(), 0);
  // A move neither of the book nor marked gets no words.
  const plain = core.annotation.moves.find((move) => !move.book && !move.mark && !move.good);
  await showMove(page, `#moves .move[data-ply='${plain.ply}']`, core.game, plain.ply);
  assert.deepEqual(await notes(page), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The colours of the review's five marks, as the move list shows them, and the
// page behind them.
const markColours = (page) =>
  page.evaluate(() => {
    const colours = {};
    for (const mark of ["inaccuracy", "mistake", "blunder", "only", "brilliant"]) {
      const probe = document.createElement("span");
      probe.className = `mark-${mark}`;
      document.body.append(probe);
      colours[mark] = getComputedStyle(probe).color;
      probe.remove();
    }
    return { colours, page: getComputedStyle(document.documentElement).backgroundColor };
  });

// The contrast of two "rgb(r, g, b)" colours, 1 to 21, by their relative luminance.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
      const s = Number(c) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test("the good moves show as ! and !! in the move list and on the graph, each in a colour of its own, with their words at the move on view", { timeout: 180000 }, async () => {
  const page = await browser.openPage({ width: 1100, height: 1000 });
  for (const { mark, move, pgn } of GoodMoves) {
    const core = await coreReview(pgn, ReviewDepth);
    const good = core.annotation.moves[0];
    assert.equal(good.good, mark, `the core's verdict on ${move}`);
    await loadPgn(page, pgn);
    await reviewAt(page, `depth:${ReviewDepth}`);
    const entry = page.locator("#moves .move[data-ply='1']");
    assert.equal(await entry.locator(".nag").textContent(), /!+$/.exec(move)[0]);
    assert.match(await entry.getAttribute("class"), new RegExp(`mark-${mark}`));
    assert.deepEqual(await page.$$eval(`#review-graph circle.mark-${mark}`, (dots) => dots.map((d) => Number(d.dataset.ply))), [1]);
    assert.deepEqual(await moments(page), [{ ply: 1, move, words: good.goodText }]);
    // A click on its dot shows it, with the core's words on it; it has no better move.
    await showMove(page, `#review-graph circle.mark-${mark}`, core.game, 1);
    assert.match(await page.textContent("#review-move"), new RegExp(`^${move.replace(/[.+!]/g, "\\$&")} `));
    assert.deepEqual(await notes(page), [good.goodText]);
    assert.equal(await page.isHidden("#review-better"), true);
    assert.equal(await page.locator("#board [data-arrow]").count(), 0);
    // The dot has the colour of the move in the list.
    const [dot, listed] = await Promise.all([
      page.$eval(`#review-graph circle.mark-${mark}`, (d) => getComputedStyle(d).fill),
      entry.evaluate((e) => getComputedStyle(e).color),
    ]);
    assert.equal(dot, listed);
    await page.click("#review-close");
  }
  // Each mark has a colour of its own that reads on the page, light or dark.
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme });
    const { colours, page: back } = await markColours(page);
    assert.equal(new Set(Object.values(colours)).size, 5, `${scheme}: ${JSON.stringify(colours)}`);
    for (const [mark, colour] of Object.entries(colours)) {
      assert.ok(contrast(colour, back) >= 4.5, `${scheme}: ${mark} ${colour} on ${back}: ${contrast(colour, back).toFixed(2)}`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
