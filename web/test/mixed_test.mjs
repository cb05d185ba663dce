// The browsers of the mixed table (tests/e2e/mixed_test.sh runs this beside
// a window under Xvfb and the real server): a desktop in Czech opens a star
// table for three, a window joins it by its code, a phone in English takes
// the third seat from the list and a desktop in English comes to watch. The script
// and this one take turns by lines: this one says "> WORD ARGS" on stdout
// and waits for the script's answer on stdin, each wait bounded.
import { createInterface } from "node:readline";
import { WaitMs, cellBox, launch, waitForCellColour, waitForText, waitUntil } from "./lib.mjs";

const url = process.argv[2];
const green = "#008000", red = "#ff0000", yellow = "#ffff00", hole = "#808080", aqua = "#00ffff";

const answers = createInterface({ input: process.stdin })[Symbol.asyncIterator]();
async function ask(word, ...args) {
  console.log(`> ${word} ${args.join(" ")}`.trimEnd());
  const got = await Promise.race([answers.next(),
    new Promise((_, no) => setTimeout(() => no(new Error(`no answer to ${word}`)), 4 * WaitMs))]);
  if (got.done || got.value !== "ok") throw new Error(`${word}: the window says ${got.value}`);
}

// A move by click or by tap, its target marked first.
async function play(page, from, to, tap) {
  const cell = (c) => page.locator(`[data-cell="${c}"]`);
  await cell(from).and(page.locator('[tabindex="0"]')).waitFor({ timeout: WaitMs });
  await (tap ? cell(from).tap() : cell(from).click());
  await waitForCellColour(page, to, aqua, `the target ${to} marked`);
  await (tap ? cell(to).tap() : cell(to).click());
}

async function board(pages, moved, what) {
  for (const [p, name] of pages)
    for (const [cell, colour] of moved) await waitForCellColour(p, cell, colour, `${what} on ${name}`);
}

const browser = await launch();
let failed = false;
try {
  const deskCtx = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "cs-CZ" });
  const phoneCtx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true, locale: "en-US" });
  const watchCtx = await browser.newContext({ viewport: { width: 1024, height: 768 }, locale: "en-GB" });
  const a = await deskCtx.newPage(), b = await phoneCtx.newPage(), w = await watchCtx.newPage();

  await a.goto(url);
  await waitForText(a, "#lobby h2", "Hrát na serveru", "the lobby in Czech");
  await a.fill("#name", "Alena");
  await a.click("#greet button");
  await a.click("#open");
  await a.selectOption("#open-board", "star");
  await a.selectOption("#open-players", "3");
  await a.click("#open-ok");
  await waitForText(a, "#status", "Čeká se na hráče.", "the opened table");
  const code = (await a.locator("#table-code").textContent()).replace(/^.*: /, "");
  await ask("join", code);

  await b.goto(url);
  await waitForText(b, "#lobby h2", "Play on a server", "the lobby in English");
  await b.fill("#name", "Bob");
  await b.locator("#greet button").tap();
  await waitForText(b, "#tables-count", "Public tables: 1", "the table listed on the phone");
  await b.locator("#tables button", { hasText: "Take a seat" }).tap();
  await waitForText(b, "#status", "ALENA to move.", "the phone sees whose turn");
  await waitForText(a, "#status", "Jste na tahu.", "the desktop to move");
  const players = [[a, "the desktop"], [b, "the phone"]];
  await board(players, [[[7, 17], green], [[3, 9], red], [[11, 9], yellow]], "the start");

  // The window has seat 2, between the desktop and the phone.
  await play(a, [7, 13], [7, 12], false);
  await board(players, [[[7, 12], green], [[7, 13], hole]], "the desktop's move");
  await ask("move", "3 9 4 9");
  await board(players, [[[4, 9], red], [[3, 9], hole]], "the window's move");
  await waitForText(b, "#status", "Your move.", "the phone to move");
  await play(b, [11, 9], [10, 9], true);
  await board(players, [[[10, 9], yellow], [[11, 9], hole]], "the phone's move");
  await ask("sees", "10 9 FFFF00");

  // The watcher comes in mid-game, by the code. Every page load and socket
  // spends the server's allowance of HTTP requests for an address, which
  // three pages at once from this one address would overspend.
  await w.goto(url);
  await waitForText(w, "#lobby h2", "Play on a server", "the watcher's lobby");
  await w.fill("#name", "Vera");
  await w.click("#greet button");
  // In the lobby once the game is listed.
  await waitForText(w, "#tables-count", "Public tables: 1", "the watcher in the lobby");
  await w.fill("#code", code);
  await w.click('#private button[value="watch"]');
  await waitForText(w, "#status", "You are watching.", "the watcher");
  const all = [...players, [w, "the watcher"]];
  const moved = [[[7, 12], green], [[4, 9], red], [[10, 9], yellow], [[7, 13], hole], [[3, 9], hole],
    [[11, 9], hole]];
  await board([[w, "the watcher"]], moved, "the game so far");

  // The chat everywhere: from the desktop, from the window, from the watcher.
  await a.fill("#say-text", "ahoj");
  await a.press("#say-text", "Enter");
  for (const [p, name] of [[b, "the phone"], [w, "the watcher"]])
    await waitForText(p, "#chat-log", "ALENA: ahoj", `the desktop's line on ${name}`);
  await ask("heard", "seat1");
  await ask("say", "nazdar");
  for (const [p, name] of all) await waitForText(p, "#chat-log", "EVA: nazdar", `the window's line on ${name}`);
  await w.fill("#say-text", "hi all");
  await w.press("#say-text", "Enter");
  await waitForText(a, "#chat-log", "VERA: hi all", "the watcher's line on the desktop");

  // The phone goes offline and the server is restarted with its tables:
  // everybody comes back by himself, the game whole on every screen.
  await phoneCtx.setOffline(true);
  await ask("restart");
  const told = waitForText(b, "#note", "The connection to the server broke", "the break said on the phone");
  await phoneCtx.setOffline(false);
  await told;
  await waitForText(b, "#moves", "BOB k9-j9", "the phone's move list after the rejoin");
  await waitForText(w, "#status", "You are watching.", "the watcher back");
  await board(all, moved, "the game after the rejoin");
  await ask("whole");
  await waitForText(a, "#chat-log", "VERA: hi all", "the chat kept");

  // And it goes on, round the table once more.
  await play(a, [8, 13], [8, 12], false);
  await board(all, [[[8, 12], green]], "the desktop's move after the rejoin");
  await ask("move", "4 9 5 9");
  await board(all, [[[5, 9], red]], "the window's move after the rejoin");
  await play(b, [10, 9], [9, 9], true);
  await board(all, [[[9, 9], yellow]], "the phone's move after the rejoin");
  await ask("sees", "9 9 FFFF00");
  const { size } = await cellBox(b, [9, 9]);
  if (size < 20) throw new Error(`a star cell on the phone is ${size} px`);
  await waitUntil(w, async () => (await w.locator("#moves li").count()) === 6, "six moves in the watcher's list");
  console.log("> done");
} catch (e) {
  failed = true;
  console.error(`mixed browsers: FAILED: ${e.stack ?? e}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
