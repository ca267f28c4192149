// Times the page's review of a game in headless Chromium: from the click on
// Review to the annotated game, at the page's default limit (that of
// vell-tool review) or at the menu value given ("movetime:300", "depth:8",
// "nodes:100000"), on as many review workers as the machine has cores (at
// most 8), or as workers says. The game is a 40-move one of Vell against
// itself at level 1500 unless a PGN file is named.
//   node web/tools/review-time.mjs [game.pgn] [limit|default] [workers]
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { loadPgn, startBrowser } from "../tests/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const pgn = fs.readFileSync(process.argv[2] || path.join(here, "forty-moves.pgn"), "utf8");
const limit = process.argv[3] === "default" ? undefined : process.argv[3];
const workers = Number(process.argv[4]) || null;

const browser = await startBrowser();
try {
  const page = await browser.openPage(undefined, (p) =>
    workers ? p.addInitScript((n) => Object.defineProperty(Navigator.prototype, "hardwareConcurrency", { get: () => n }), workers) : null,
  );
  await page.waitForSelector("body[data-engine='idle']", { timeout: 60000 });
  await loadPgn(page, pgn);
  if (limit) {
    await page.$eval("#review-limit", (select, value) => select.add(new Option(value, value)), limit);
    await page.selectOption("#review-limit", limit);
  }
  const chosen = await page.$eval("#review-limit", (select) => select.selectedOptions[0].textContent);
  const started = Date.now();
  await page.click("#review-start");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: 900000 });
  const seconds = (Date.now() - started) / 1000;
  const plies = await page.$$eval("#moves .move", (moves) => moves.length);
  const used = await page.getAttribute("body", "data-review-workers");
  console.log(`review of ${plies / 2} moves (${plies + 1} positions) at ${chosen} on ${used} workers: ${seconds.toFixed(1)} s`);
  if (page.errors.length) console.log("page errors:", page.errors);
} finally {
  await browser.close();
}
