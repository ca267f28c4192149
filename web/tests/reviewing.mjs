// What the review's tests share: the game on the page reviewed at a limit of
// the test's choosing, and the review core's own review of a game to compare
// the page with.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Patience } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const GamesModule = process.env.VELL_WEB_GAMES || path.resolve(here, "../../build-web/vell-games.js");

// Reviews the loaded game at limit (a "kind:amount" value of the Search menu,
// added to it for the test) and waits until the review is done; patience is
// how long that may take at most.
export async function reviewAt(page, limit, patience = Patience * 3) {
  await page.$eval("#review-limit", (select, value) => select.add(new Option("test", value)), limit);
  await page.selectOption("#review-limit", limit);
  await page.click("#review-start");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: patience });
}

// The review core, vell-games.js, under node: {call(name, types, args)} of
// its JSON-answering functions.
export async function reviewCore() {
  const module = await createRequire(import.meta.url)(GamesModule)({ print: () => {}, printErr: () => {} });
  return { call: (name, types, args) => JSON.parse(module.ccall(name, "string", types, args)) };
}

// The review core's review of game 1 of pgn, its positions analysed from the
// first to the last at depth, as the page's worker does: {game (gameJson),
// pgn (the annotated game), annotation (annotation.json)}.
export async function coreReview(pgn, depth) {
  const { call } = await reviewCore();
  const game = call("vellReviewLoad", ["string", "number"], [pgn, 1]);
  for (let index = 0; index <= game.moves.length; index++) {
    call("vellReviewAnalyse", ["number", "number", "number"], [index, 1, depth]);
  }
  return { game, ...call("vellReviewAnnotate", [], []) };
}
