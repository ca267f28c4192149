// Takes the README's screenshots of the built site (docs/web-play.png,
// docs/web-analysis.png, docs/web-review.png with a marked move's better line,
// docs/web-practice.png of practice on a mistake) and two at a phone's width
// (docs/web-phone.png, docs/web-review-phone.png).
//   node web/tools/screenshots.mjs
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { clickMove, dragMove, listedMoves, loadPgn, startBrowser } from "../tests/browser.mjs";

const docs = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../../docs");

async function waitForMoves(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll("#moves .san").length >= n, count, { timeout: 30000 });
  await page.waitForTimeout(400); // the board's animation, before the next move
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
  await page.waitForTimeout(400);
  await page.screenshot({ path: path.join(docs, "web-play.png") });

  await page.selectOption("#level", "full");
  await page.selectOption("#lines", "3");
  await page.click("#analyse");
  await page.waitForFunction(() => document.querySelectorAll("#pv-lines li").length >= 3, null, { timeout: 30000 });
  await page.waitForTimeout(4000);
  await page.screenshot({ path: path.join(docs, "web-analysis.png") });

  // The review of a 20-move game with one blunder, at its blunder.
  const review = await browser.openPage({ width: 1100, height: 1000 });
  await loadPgn(review, fs.readFileSync(path.resolve(docs, "../web/tests/fixtures/blunder.pgn"), "utf8"));
  await review.click("#review-start");
  await review.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: 900000 });
  await review.click("#review-graph circle.mark-blunder");
  await review.waitForSelector("#review-better:not([hidden])");
  await review.hover("#review-graph circle.mark-blunder");
  await review.waitForSelector("#review-tip:not([hidden])");
  await review.waitForTimeout(600); // the board's animation
  await review.screenshot({ path: path.join(docs, "web-review.png") });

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
  await review.waitForTimeout(600);
  await review.screenshot({ path: path.join(docs, "web-practice.png") });
  await review.click("#practice-end");

  // The same review at a phone's width.
  await review.setViewportSize({ width: 360, height: 780 });
  await review.click("#review-graph circle.mark-blunder");
  await review.waitForTimeout(600);
  await review.screenshot({ path: path.join(docs, "web-review-phone.png"), fullPage: true });

  const phone = await browser.openPage({ width: 360, height: 780 });
  await dragMove(phone, "d2", "d4");
  await waitForMoves(phone, 2);
  await phone.click("#analyse");
  await phone.waitForFunction(() => document.querySelectorAll("#pv-lines li").length >= 3, null, { timeout: 30000 });
  await phone.waitForTimeout(2000);
  await phone.screenshot({ path: path.join(docs, "web-phone.png"), fullPage: true });
  console.log("moves:", (await listedMoves(page)).join(" "));
  if (page.errors.length || review.errors.length || phone.errors.length) {
    console.log("page errors:", page.errors, review.errors, phone.errors);
  }
  console.log("blocked:", browser.blocked);
} finally {
  await browser.close();
}
