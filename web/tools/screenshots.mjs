// Takes the README's screenshots of the built site (docs/web-play.png,
// docs/web-analysis.png, docs/web-games.png, docs/web-loaded.png of a lichess
// game with its comments and clock times, docs/web-review.png with a marked
// move's better line and reason, docs/web-good.png at a brilliant move of a
// master game, docs/web-moments.png of its Review panel with the key moments,
// docs/web-dark.png of the same in the dark scheme, docs/web-practice.png of
// practice refusing a mistake with its reason) and a review at a phone's width
// (docs/web-phone.png).
//   node web/tools/screenshots.mjs
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { clickMove, dragMove, listedMoves, loadPgn, startBrowser, waitForBoard, waitForPlies } from "../tests/browser.mjs";

const docs = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../../docs");
const fixture = (name) => fs.readFileSync(path.resolve(docs, "../web/tests/fixtures", name), "utf8");
// Edward Lasker's king hunt of 1912, from the review's reference games.
const kingHunt = fs
  .readFileSync(path.resolve(docs, "../tools/review/reference/masters.pgn"), "utf8")
  .split(/\n(?=\[Event )/)
  .find((game) => game.includes('[White "Edward Lasker"]'));

// Reviews the game on page at the default limit and waits until it is done.
async function reviewed(page) {
  await page.click("#review-start");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: 900000 });
}

async function waitForMoves(page, count) {
  await waitForPlies(page, count);
  await waitForBoard(page);
}

const browser = await startBrowser();
try {
  const page = await browser.openPage({ width: 1100, height: 820 });
  await page.selectOption("#time", "move:500");
  const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
  if (levels.length > 6) await page.selectOption("#level", levels[6]);
  await dragMove(page, "e2", "e4");
  await waitForMoves(page, 2);
  await clickMove(page, "g1", "f3");
  await waitForMoves(page, 4);
  await clickMove(page, "f1", "c4");
  await waitForMoves(page, 6);
  await page.screenshot({ path: path.join(docs, "web-play.png") });

  await page.selectOption("#level", "full");
  await page.selectOption("#lines", "3");
  await page.click("#analyse");
  await page.waitForFunction(() => document.querySelectorAll("#pv-lines li").length >= 3, null, { timeout: 30000 });
  await page.waitForTimeout(4000);
  await page.screenshot({ path: path.join(docs, "web-analysis.png") });

  // Three games pasted at once, the second picked.
  const games = await browser.openPage({ width: 1100, height: 900 });
  await loadPgn(games, fixture("three-games.pgn"));
  await games.click("#game-list li:nth-child(2) button");
  await waitForPlies(games, 7);
  await waitForBoard(games);
  await games.locator("#positions").scrollIntoViewIfNeeded();
  await games.screenshot({ path: path.join(docs, "web-games.png"), fullPage: true });

  // A lichess game: its comments, variation and clock times, at a move with a comment.
  const loaded = await browser.openPage({ width: 1100, height: 820 });
  await loadPgn(loaded, fixture("lichess.pgn"));
  await loaded.click("#moves .move[data-ply='20']");
  await waitForBoard(loaded);
  await loaded.screenshot({ path: path.join(docs, "web-loaded.png") });

  // The review of a 20-move game with one blunder, at its blunder.
  const review = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(review, fixture("blunder.pgn"));
  await reviewed(review);
  await review.click("#review-graph circle.mark-blunder");
  await review.waitForSelector("#review-better:not([hidden])");
  await review.hover("#review-graph circle.mark-blunder");
  await review.waitForSelector("#review-tip:not([hidden])");
  await waitForBoard(review);
  await review.screenshot({ path: path.join(docs, "web-review.png") });

  // The king hunt: at its brilliant queen sacrifice, then its Review panel at
  // the blunder that allowed it, with the key moments; and in the dark scheme.
  const good = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(good, kingHunt);
  await reviewed(good);
  await good.click("#review-moments .moment.mark-brilliant");
  await good.waitForSelector("#review-moments .moment.mark-brilliant.selected");
  await waitForBoard(good);
  await good.screenshot({ path: path.join(docs, "web-good.png"), fullPage: true });
  await good.emulateMedia({ colorScheme: "dark" });
  await good.screenshot({ path: path.join(docs, "web-dark.png") });
  await good.emulateMedia({ colorScheme: "light" });
  await good.click("#review-moments .moment.mark-blunder");
  await good.waitForSelector("#review-moments .moment.mark-blunder.selected");
  await waitForBoard(good);
  await good.locator("#review").screenshot({ path: path.join(docs, "web-moments.png") });

  // Practice on Black's mistakes: the blunder tried again, and refused.
  await review.selectOption("#practice-side", "b");
  await review.click("#practice-start");
  await review.waitForFunction(() => document.querySelector("#practice").dataset.state === "asking");
  while (!/Nh5/.test(await review.textContent("#practice-prompt"))) {
    await review.click("#practice-next");
    await review.waitForFunction(() => ["asking", "done"].includes(document.querySelector("#practice").dataset.state));
  }
  await dragMove(review, "f6", "h5");
  await review.waitForFunction(() => document.querySelector("#practice").dataset.state === "refused", null, { timeout: 120000 });
  await review.waitForFunction(() => document.body.dataset.board === "still");
  await review.screenshot({ path: path.join(docs, "web-practice.png") });
  await review.click("#practice-end");

  // The same review at a phone's width: board, graph, table and moves first.
  await review.setViewportSize({ width: 360, height: 780 });
  await review.click("#review-graph circle.mark-blunder");
  await waitForBoard(review);
  await review.screenshot({ path: path.join(docs, "web-phone.png"), fullPage: true });
  console.log("moves:", (await listedMoves(page)).join(" "));
  if (page.errors.length || review.errors.length || loaded.errors.length || good.errors.length) {
    console.log("page errors:", page.errors, review.errors, loaded.errors, good.errors);
  }
  console.log("blocked:", browser.blocked);
} finally {
  await browser.close();
}
