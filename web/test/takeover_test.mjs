// The browser of the takeover table (tests/e2e/takeover_test.sh runs this
// beside a window under Xvfb and two real servers of one lobby): a desktop
// in Czech opens a square table for two at the first server, the window
// joins it through the second and is sent on to the first; after moves on
// both, the first server is killed, and the desktop must be back at its
// seat by itself (at the second server, the page's own being gone) with
// the whole game, and play on; then back at the first server, restarted,
// when the second is stopped on purpose. The script and this one take turns by
// lines: this one says "> WORD ARGS" and waits for "ok", each wait bounded.
import { createInterface } from "node:readline";
import { WaitMs, launch, waitForCellColour, waitForText } from "./lib.mjs";

const url = process.argv[2];
const green = "#008000", red = "#ff0000", aqua = "#00ffff", campDark = "#800000";
const head = -0.16;

const answers = createInterface({ input: process.stdin })[Symbol.asyncIterator]();
async function ask(word, ...args) {
  console.log(`> ${word} ${args.join(" ")}`.trimEnd());
  const got = await Promise.race([answers.next(),
    new Promise((_, no) => setTimeout(() => no(new Error(`no answer to ${word}`)), 8 * WaitMs))]);
  if (got.done || got.value !== "ok") throw new Error(`${word}: the window says ${got.value}`);
}

async function play(page, from, to) {
  const cell = (c) => page.locator(`[data-cell="${c}"]`);
  await cell(from).and(page.locator('[tabindex="0"]')).waitFor({ timeout: WaitMs });
  await cell(from).click();
  await waitForCellColour(page, to, aqua, `the target ${to} marked`);
  await cell(to).click();
  await waitForCellColour(page, to, green, `the desktop's move to ${to}`, 0, head);
}

const browser = await launch();
let failed = false;
try {
  const page = await (await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "cs-CZ" }))
    .newPage();
  await page.goto(url);
  await page.fill("#name", "Alena");
  await page.click("#greet button");
  await page.click("#open");
  await page.selectOption("#open-board", "square");
  await page.selectOption("#open-players", "2");
  await page.click("#open-ok");
  await waitForText(page, "#status", "Čeká se na hráče.", "the opened table");
  const code = (await page.locator("#table-code").textContent()).replace(/^.*: /, "");
  await ask("join", code);
  await waitForText(page, "#status", "Jste na tahu.", "the window seated");

  await play(page, [5, 2], [6, 3]);
  await ask("move", "12 15 11 14", "5 2 6 3");
  await waitForCellColour(page, [11, 14], red, "the window's move", 0, head);

  // The table's server dies: the page's own. It is back by itself.
  await ask("kill");
  await waitForText(page, "#note", "Spojení se serverem se přerušilo", "the break said");
  // At the table again, the note of the break goes.
  await page.locator("#note:empty").waitFor({ state: "attached", timeout: 2 * WaitMs }).catch((e) => {
    throw new Error(`the desktop never back at its table: ${e.message}`);
  });
  await waitForText(page, "#status", "Jste na tahu.", "the desktop back at its seat");
  await waitForCellColour(page, [6, 3], green, "its move after the takeover", 0, head);
  await waitForCellColour(page, [11, 14], red, "the window's move after the takeover", 0, head);
  await waitForCellColour(page, [12, 15], campDark, "the cell the window left");
  await waitForText(page, "#moves", "EVA l15-k14", "the move list after the takeover");

  await play(page, [4, 3], [4, 4]);
  await ask("move", "13 14 13 13", "5 2 6 3", "12 15 11 14", "4 3 4 4");
  await waitForCellColour(page, [13, 13], red, "the window's move at the new server", 0, head);

  // The first server is back, and the second is stopped on purpose: it
  // hands the table over and says it is closing; both go back to the first.
  await ask("handover");
  await waitForText(page, "#note", "zkouším se připojit znovu", "the closing said");
  await page.locator("#note:empty").waitFor({ state: "attached", timeout: 2 * WaitMs }).catch((e) => {
    throw new Error(`the desktop never back after the handover: ${e.message}`);
  });
  await waitForCellColour(page, [13, 13], red, "the board after the handover", 0, head);
  await play(page, [3, 4], [3, 5]);
  await ask("move", "14 13 14 12", "5 2 6 3", "12 15 11 14", "4 3 4 4", "13 14 13 13", "3 4 3 5");
  await waitForCellColour(page, [14, 12], red, "the window's move after the handover", 0, head);
  console.log("> done");
} catch (e) {
  failed = true;
  console.error(`takeover browser: FAILED: ${e.stack ?? e}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
