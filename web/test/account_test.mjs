// A player's account in the browser against the fake server: a wrong
// password refused, the login kept as its session (never the password),
// his ratings and games, an archived game stepped through on its board
// (checked by pixel at its first and last move), the session logging in
// again after a reload, a rated table refused to a guest, the logout; the
// header's name the account's while logged in and the guest's after; in
// Czech and in English.
import { run, waitForCellColour, waitForText, waitUntil } from "./lib.mjs";

const head = -0.16;
const green = "#008000";
const nameShown = (page, name, what) => waitUntil(page, async () => (await page.inputValue("#name")) === name, what);

await run("account", async ({ server, browser }) => {
  const page = await (await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: "cs-CZ" })).newPage();
  await page.goto(server.url);
  await waitForText(page, "#account-state", "Hrajete jako host.", "a guest at first");
  await page.fill("#name", "EVA");
  await page.click("#greet button");
  await waitUntil(page, async () => server.log.some((l) => l.startsWith("< ") && l.endsWith(" EVA")), "greeted as EVA");

  // A rated table is for accounts only.
  await page.click("#open");
  await page.check("#open-rated");
  await page.click("#open-ok");
  await waitForText(page, "#note", "U hodnoceného stolu hrají jen přihlášení hráči", "a guest's rated table refused");

  await page.fill("#account-name", "Alice");
  await page.fill("#account-password", "kratke");
  await page.click("#login-form button[value=login]");
  await waitForText(page, "#account-said", "Heslo má 8 až 128 znaků bez mezer.", "a short password said at once");
  await page.fill("#account-password", "spatne-heslo");
  await page.click("#login-form button[value=login]");
  await waitForText(page, "#account-said", "Špatné jméno účtu nebo heslo.", "a wrong password refused");

  await page.fill("#account-password", "heslo123");
  await page.click("#login-form button[value=login]");
  await waitForText(page, "#account-state", "Přihlášen jako Alice.", "logged in");
  await nameShown(page, "Alice", "the account's name in the header");
  await waitForText(page, "#profile", "čtverec, 2 hráči: 1662? (hodnocených her: 3)", "a provisional rating");
  await waitForText(page, "#profile", "hvězda, 3 hráči: 1530 (hodnocených her: 12)", "a settled rating");
  await waitForText(page, "#games", "1. Alice (1500? → 1662?), 2. bob (1500? → 1338?)", "his game listed");
  const kept = await page.evaluate(() => JSON.stringify(localStorage));
  if (!kept.includes("gubra.session") || kept.includes("heslo123"))
    throw new Error(`the browser keeps ${kept}`);
  await page.click("#top-form button");
  await waitForText(page, "#top", "Alice1712", "the leaderboard");

  // The archived game, stepped through.
  await page.click("#games button");
  await waitForText(page, "#archive-title", "Hra 41 z archivu: tah 3 z 3", "the archived game at its end");
  await waitForCellColour(page, [5, 4], green, "Alice's piece after her first move", 0, head);
  await page.click("#archive-first");
  await waitForText(page, "#archive-title", "tah 0 z 3", "the archived game at its start");
  await waitForCellColour(page, [3, 2], green, "Alice's piece before it", 0, head);
  await page.click("#archive-forward");
  await waitForText(page, "#archive-title", "tah 1 z 3", "one move on");
  await page.click("#lang");
  await waitForText(page, "#archive-title", "Archived game 41: move 1 of 3", "the archive in English");
  await page.click("#archive-close");
  await waitForText(page, "#account-state", "Logged in as Alice.", "the account in English");
  await waitForText(page, "#profile", "square, 2 players: 1662? (rated games: 3)", "the profile in English");

  // A reload logs in by the session alone.
  await page.reload();
  await waitForText(page, "#account-state", "Logged in as Alice.", "logged in again by the session");
  await waitUntil(page, async () => server.log.some((l) => l.startsWith("< ") && / session [A-Za-z0-9_-]{32}$/.test(l)),
    "the session sent");
  await nameShown(page, "Alice", "the account's name in the header after a reload");

  await page.click("#logout");
  await waitForText(page, "#account-state", "You play as a guest.", "logged out");
  await nameShown(page, "EVA", "the guest's name back after the logout");
  const greetings = server.log.filter((l) => l.startsWith("< hello "));
  if (greetings.some((l) => !l.endsWith(" EVA"))) throw new Error(`greeted under another name: ${greetings}`);
  const after = await page.evaluate(() => localStorage.getItem("gubra.session"));
  if (after !== null) throw new Error(`the session is kept after the logout: ${after}`);
});
