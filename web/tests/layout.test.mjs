// The page's layout on a laptop's screen, in headless Chromium: a review's graph
// and its better line above the fold at 1280×800, labels that do not break,
// the file button like the buttons beside it, and a dark scheme for a system
// that asks for one.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { loadPgn, Patience, startBrowser, waitForBoard } from "./browser.mjs";
import { reviewAt } from "./reviewing.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const Fixture = fs.readFileSync(path.join(here, "fixtures/blunder.pgn"), "utf8");
const Laptop = { width: 1280, height: 800 };

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

// The box of selector in the page, as the viewport shows it.
const box = (page, selector) => page.locator(selector).boundingBox();

test("at 1280×800 a review's graph and better line are above the fold", { timeout: 120000 }, async () => {
  const page = await browser.openPage(Laptop);
  await loadPgn(page, Fixture);
  await reviewAt(page, "depth:6");
  await page.click("#review-graph circle.mark-blunder");
  await page.waitForSelector("#review-better:not([hidden])", { timeout: Patience });
  await waitForBoard(page);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  for (const selector of ["#review-graph", "#review-move", "#review-better"]) {
    const { y, height } = await box(page, selector);
    assert.ok(y + height <= Laptop.height, `${selector} ends at ${y + height}, below ${Laptop.height}`);
  }
  await page.close();
});

test("labels stay on one line, and the file button matches the buttons beside it", { timeout: 60000 }, async () => {
  const page = await browser.openPage(Laptop);
  await page.selectOption("#variant", "chess960");
  await page.waitForSelector("#setup-field:not([hidden])", { timeout: Patience });
  // Each label's own words on one line: one box for its text.
  const broken = await page.$$eval("label", (labels) =>
    labels
      .filter((label) => label.offsetParent !== null)
      .filter((label) => {
        const words = [...label.childNodes].find((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim());
        if (!words) return false;
        const range = document.createRange();
        range.selectNodeContents(words);
        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
        return lines.size > 1;
      })
      .map((label) => label.textContent.trim()),
  );
  assert.deepEqual(broken, []);
  const look = (selector) =>
    page.$eval(selector, (node) => {
      const style = getComputedStyle(node);
      return { font: `${style.fontFamily} ${style.fontSize}`, height: Math.round(node.getBoundingClientRect().height) };
    });
  assert.deepEqual(await look(".file-button"), await look("#load-pgn"));
  await page.close();
});

test("a system that asks for a dark scheme gets one", { timeout: 60000 }, async () => {
  const page = await browser.openPage(Laptop);
  // The light ink on the dark page, as relative luminance of each.
  const luminance = () =>
    page.evaluate(() => {
      const of = (colour) => {
        const [r, g, b] = colour.match(/\d+(\.\d+)?/g).map(Number).map((c) => c / 255);
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      return { page: of(getComputedStyle(document.documentElement).backgroundColor), ink: of(getComputedStyle(document.body).color) };
    });
  const light = await luminance();
  assert.ok(light.page > 0.9 && light.ink < 0.2, JSON.stringify(light));
  await page.emulateMedia({ colorScheme: "dark" });
  const dark = await luminance();
  assert.ok(dark.page < 0.1 && dark.ink > 0.7, JSON.stringify(dark));
  await page.close();
});
