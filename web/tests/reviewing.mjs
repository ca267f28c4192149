// What the review's tests share: the game on the page reviewed at a limit of
// the test's choosing.
import { Patience } from "./browser.mjs";

// Reviews the loaded game at limit (a "kind:amount" value of the Search menu,
// added to it for the test) and waits until the review is done; patience is
// how long that may take at most.
export async function reviewAt(page, limit, patience = Patience * 3) {
  await page.$eval("#review-limit", (select, value) => select.add(new Option("test", value)), limit);
  await page.selectOption("#review-limit", limit);
  await page.click("#review-start");
  await page.waitForFunction(() => !document.querySelector("#review-copy").disabled, null, { timeout: patience });
}
