// A star table for three, opened private from a desktop in English with the
// server's computer in two seats, and watched from the smallest phone in
// Czech by the table's code: the star's colours, a move with its targets,
// the computer's answers on both screens, the watcher's chat.
import { cellBox, run, waitForCellColour, waitForText, waitUntil } from "./lib.mjs";

const green = "#008000", red = "#ff0000", yellow = "#ffff00", hole = "#808080", aqua = "#00ffff",
  surround = "#808000";

await run("star", async ({ server, browser }) => {
  const desk = await browser.newContext({ viewport: { width: 1024, height: 768 }, locale: "en-GB" });
  const phone = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, locale: "cs-CZ" });
  const a = await desk.newPage();
  const b = await phone.newPage();

  await a.goto(server.url);
  await a.fill("#name", "Ann");
  await a.click("#greet button");
  await waitForText(a, "#lobby h2", "Play on a server", "the lobby");
  await a.click("#open");
  await a.selectOption("#open-board", "star");
  // The star has its own counts of players.
  await waitUntil(a, async () => (await a.locator("#open-players option").allTextContents()).join() === "1,3",
    "the star's counts of players");
  await a.selectOption("#open-players", "3");
  await a.check("#open-computer2");
  await a.check("#open-computer3");
  await a.selectOption("#open-level3", "3");
  // The real server hides a full private table from a watcher's code, as
  // from a wrong one; there the table is public and still watched by code.
  if (!server.real) await a.uncheck("#open-public");
  await a.click("#open-ok");
  await waitForText(a, "#status", "Your move.", "the desktop to move at once");

  for (const [cell, colour, what] of [[[7, 17], green, "the first seat's piece"], [[1, 5], red, "the second's"],
    [[13, 5], yellow, "the third's"], [[7, 9], hole, "an empty hole"]])
    await waitForCellColour(a, cell, colour, what);
  // The star in the middle of its box, its outermost holes whole inside it.
  const centred = async (page, what) => {
    await waitForCellColour(page, [1, 5], surround, `the surround left of the star ${what}`, -0.55, 0);
    await waitForCellColour(page, [13, 5], surround, `the surround right of the star ${what}`, 0.55, 0);
    await waitForCellColour(page, [1, 5], red, `the leftmost hole whole ${what}`, -0.25, 0);
    await waitForCellColour(page, [13, 5], yellow, `the rightmost hole whole ${what}`, 0.25, 0);
    await waitForCellColour(page, [7, 17], green, `the bottom hole whole ${what}`, 0, 0.25);
  };
  await centred(a, "on the desktop");
  await a.getByRole("gridcell", { name: "g17, ANN’s piece" }).waitFor({ timeout: 5000 });

  const code = (await a.locator("#table-code").textContent()).replace(/^.*: /, "");
  await b.goto(server.url);
  await b.fill("#name", "Jana");
  await b.locator("#greet button").tap();
  if (!server.real)
    await waitForText(b, "#tables-count", "Na serveru není žádný veřejný stůl", "a private table is not listed");
  await b.fill("#code", code.toLowerCase());
  await b.locator('#private button[value="watch"]').tap();
  // Come before the first move: the turn is not yet to be read from moves.
  await waitForText(b, "#status", "Díváte se. Na tahu je ANN.", "the phone watching, told whose turn");
  await waitForCellColour(b, [13, 5], yellow, "the star on the phone");
  await centred(b, "on the phone");
  const phoneBoard = await b.locator("#board").boundingBox();
  if (phoneBoard.width > 360 || phoneBoard.width < 300) throw new Error(`the board is ${phoneBoard.width} px wide`);
  await waitForText(a, "#chat-log", "JANA is watching.", "the watcher announced");

  await a.click('[data-cell="7,13"]');
  await waitForCellColour(a, [7, 12], aqua, "the star's target");
  await a.click('[data-cell="7,12"]');
  await waitForCellColour(b, [7, 12], green, "the move on the watcher's board");
  await waitUntil(b, async () => (await b.locator("#moves li").count()) === 3, "the computer's two answers");
  await waitForText(a, "#status", "Your move.", "the desktop to move again");
  await waitForCellColour(a, [7, 13], hole, "the hole the piece left");

  // A watcher's tap on the board asks nothing.
  await b.locator('[data-cell="7,16"]').tap();
  await b.fill("#say-text", "nazdar");
  await b.press("#say-text", "Enter");
  await waitForText(a, "#chat-log", "JANA: nazdar", "the watcher's chat");
  if (server.log && server.log.some((l) => l.startsWith("< JANA targets")))
    throw new Error("a watcher asked for targets");
  // The computer stands in for the desktop's player; a click takes his
  // seat back, asked once however often he clicks.
  if (!server.real) {
    // Warned first, the seconds counted down while it is his turn.
    server.warn(1, 60, "slow");
    await waitForText(a, "#note", "in 60 s", "the warning");
    await waitForText(a, "#note", "in 59 s", "the warning counted down");
    server.standIn(1, "slow");
    await waitForText(a, "#chat-log", "The computer plays for you: you made no move for 5 minutes.", "the stand-in said");
    await waitForText(a, "#note", "Click the board and from your next turn you play again.", "how to come back");
    await waitForText(b, "#chat-log", "Za hráče ANN hraje počítač: 5 minut netáhl.", "the stand-in told the watcher");
    await a.click('[data-cell="7,9"]');
    await a.click('[data-cell="7,9"]');
    await waitForText(a, "#note", "You play again.", "the seat back");
    if (server.log.filter((l) => l === "< ANN back").length !== 1) throw new Error("back not sent once");
  }
  const { size } = await cellBox(b, [7, 9]);
  if (size < 20) throw new Error(`a star cell on the phone is ${size} px, too small to tap`);
});
