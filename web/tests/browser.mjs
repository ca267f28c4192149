// What the page's tests share: the built site served on 127.0.0.1, Debian's
// Chromium driven headless by Playwright, and a page that may load nothing but
// what that server serves.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");
const { serve } = require("../tools/serve.cjs");

export const SiteDir = process.env.VELL_WEB_SITE || path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../../dist/web");
const ChromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

// Flags that keep Chromium from reaching out to any service of its own.
const ChromiumArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Serves the site, starts Chromium with a fresh profile, and returns
// {origin, browser, blocked, newPage(options), close()}. Every request a page
// makes that is not to the server is aborted and recorded in blocked.
export async function startBrowser() {
  if (!fs.existsSync(path.join(SiteDir, "index.html"))) throw new Error(`no site in ${SiteDir}: run scripts/web.sh build`);
  const server = await new Promise((resolve) => serve(SiteDir, 0, (s, port) => resolve({ s, port })));
  const origin = `http://127.0.0.1:${server.port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vell-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: ChromiumPath,
    headless: true,
    args: ChromiumArgs,
    viewport: { width: 1100, height: 900 },
  });
  // The page's Copy buttons write to the clipboard, which the tests read.
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
  const blocked = [];
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith(origin + "/")) return route.continue();
    blocked.push(url);
    return route.abort("blockedbyclient");
  });
  const pages = context.pages();
  return {
    origin,
    blocked,
    context,
    // A page of the site that has found its engine ready; prepare(page) runs
    // before it loads, and then the page is returned at once.
    async openPage(viewport, prepare) {
      const page = pages.length ? pages.shift() : await context.newPage();
      if (viewport) await page.setViewportSize(viewport);
      page.errors = [];
      page.on("pageerror", (error) => page.errors.push(error.message));
      // What the page writes to the console, which a working page leaves empty.
      page.logged = [];
      page.on("console", (message) => page.logged.push(`${message.type()}: ${message.text()}`));
      // Each page starts with nothing kept from an earlier one; a reload of it
      // keeps what the page stored.
      await page.addInitScript(() => {
        if (sessionStorage.getItem("vell-test-page")) return;
        localStorage.clear();
        sessionStorage.setItem("vell-test-page", "1");
      });
      if (prepare) await prepare(page);
      await page.goto(origin + "/");
      if (!prepare) await page.waitForSelector("body[data-engine='idle']", { timeout: Patience });
      return page;
    },
    async close() {
      await context.close();
      server.s.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The centre of a square of the board, in page coordinates.
export async function squareCentre(page, square) {
  const box = await page.locator(`#board [data-square='${square}']`).first().boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export async function dragMove(page, from, to) {
  const a = await squareCentre(page, from);
  const b = await squareCentre(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}

export async function clickMove(page, from, to) {
  const a = await squareCentre(page, from);
  const b = await squareCentre(page, to);
  await page.mouse.click(a.x, a.y);
  await page.mouse.click(b.x, b.y);
}

// Copies with the button given and returns what the clipboard then holds.
export async function copied(page, button) {
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await page.click(button);
  await page.waitForFunction(() => / copied\.$/.test(document.querySelector("#status").textContent), null, { timeout: Patience });
  return page.evaluate(() => navigator.clipboard.readText());
}

// The moves of the game as the page lists them, in SAN.
export async function listedMoves(page) {
  return page.locator("#moves .san").allTextContents();
}

// How long a wait for the page may last before the test fails with what it
// saw: far beyond anything the page needs, even on a busy machine. Tests wait
// for what the page does, never for a time.
export const Patience = 60000;

// Waits until the game holds at least count moves (plies), as the page sets
// body[data-plies] once it has applied a move.
export async function waitForPlies(page, count) {
  await page.waitForFunction((n) => Number(document.body.dataset.plies) >= n, count, { timeout: Patience });
}

// Loads a PGN text as a person pastes it, and waits until the page has read it.
export async function loadPgn(page, text) {
  await page.fill("#pgn-input", text);
  await page.click("#load-pgn");
  await page.waitForSelector("body[data-load='idle']", { timeout: Patience });
}

// The pieces of a FEN's placement as "square:piece" texts, as the board draws them.
export function fenPieces(fen) {
  const pieces = [];
  fen.split(" ")[0].split("/").forEach((row, r) => {
    let file = 0;
    for (const c of row) {
      if (/\d/.test(c)) file += Number(c);
      else {
        pieces.push(`${"abcdefgh"[file]}${8 - r}:${c === c.toUpperCase() ? "w" : "b"}${c.toLowerCase()}`);
        file++;
      }
    }
  });
  return pieces.sort();
}

export async function drawnPieces(page) {
  return page.$$eval("#board g[data-piece][data-square]", (groups) =>
    groups.map((g) => `${g.dataset.square}:${g.dataset.piece}`).sort(),
  );
}

// Waits until the board has settled (body[data-board] "still") on fen, or,
// without one, on the position of the FEN line, and returns that FEN.
export async function waitForBoard(page, fen = null) {
  const want = fen && JSON.stringify(fenPieces(fen));
  try {
    const handle = await page.waitForFunction(
      ({ want, fenPieces }) => {
        if (document.body.dataset.board !== "still") return false;
        const drawn = [...document.querySelectorAll("#board g[data-piece][data-square]")].map((g) => `${g.dataset.square}:${g.dataset.piece}`).sort();
        const shown = document.querySelector("#fen-output").textContent.trim();
        const expected = want ?? JSON.stringify(new Function(`return ${fenPieces}`)()(shown));
        return JSON.stringify(drawn) === expected && shown;
      },
      { want, fenPieces: fenPieces.toString() },
      { timeout: Patience },
    );
    return fen ?? (await handle.jsonValue());
  } catch (error) {
    const shown = fen ?? (await page.textContent("#fen-output")).trim();
    assert.deepEqual(await drawnPieces(page), fenPieces(shown), `the board shows ${shown}`);
    throw error;
  }
}
