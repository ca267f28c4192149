// Measures how long Vell takes to reply on the built site, in headless
// Chromium, at each level of the Level menu and for each Time setting given:
// the person plays the first legal move of each position (typed), and the time
// from the move to Vell's reply is taken over a few moves of one game.
//   node web/tools/reply-times.mjs [moves] [time setting]...
// e.g. node web/tools/reply-times.mjs 5 move:1000 clock:180000:2000
import { startBrowser, waitForPlies } from "../tests/browser.mjs";

const moves = Number(process.argv[2]) || 5;
const settings = process.argv.slice(3).length ? process.argv.slice(3) : ["move:1000", "clock:180000:2000"];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(2);

const browser = await startBrowser();
try {
  const page = await browser.openPage();
  page.on("dialog", (dialog) => dialog.accept());
  const levels = await page.$$eval("#level option", (options) => options.map((o) => o.value));
  console.log(`| level | ${settings.map((s) => `${s} median (min–max) s`).join(" | ")} |`);
  console.log(`|---|${settings.map(() => "---").join("|")}|`);
  for (const level of levels) {
    const cells = [];
    for (const setting of settings) {
      await page.selectOption("#level", level);
      await page.selectOption("#time", setting);
      await page.click("#new-game");
      await waitForPlies(page, 0);
      const times = [];
      for (let k = 0; k < moves; k++) {
        const plies = Number(await page.getAttribute("body", "data-plies"));
        const move = await page.evaluate(() => document.querySelector("#fen-output").textContent);
        const { Chess } = await import("chess.js");
        const legal = new Chess(move.trim()).moves();
        if (!legal.length) break;
        const started = Date.now();
        await page.fill("#move-input", legal[0]);
        await page.press("#move-input", "Enter");
        await waitForPlies(page, plies + 2);
        times.push(Date.now() - started);
      }
      cells.push(`${seconds(median(times))} (${seconds(Math.min(...times))}–${seconds(Math.max(...times))})`);
    }
    console.log(`| ${level} | ${cells.join(" | ")} |`);
  }
} finally {
  await browser.close();
}
