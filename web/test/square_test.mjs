// Two browsers at one square table: a desktop in Czech opens it, a phone in
// English takes the other seat from the lobby's list; moves by click and by
// touch with their targets marked, the chat both ways, the phone's line
// dropped and its seat taken back with its token, the language switched,
// the places at the end and the rematch.
import { WaitMs, run, waitForCellColour, waitForPointColour, waitForText, waitUntil } from "./lib.mjs";

// A pawn is sampled at its head.
const head = -0.16;
const green = "#008000", red = "#ff0000", aqua = "#00ffff", campDark = "#800000";

await run("square", async ({ server, browser }) => {
  const desk = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "cs-CZ" });
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true, locale: "en-US" });
  const a = await desk.newPage();
  const b = await phone.newPage();

  await a.goto(server.url);
  await waitForText(a, "#lobby h2", "Hrát na serveru", "the lobby in Czech");
  await waitForText(a, "#tables-count", "Na serveru není žádný veřejný stůl", "an empty lobby");
  await waitForPointColour(a, 5, 5, "#000080", "the header");
  await a.fill("#name", "Alena");
  await a.click("#greet button");
  await a.click("#open");
  await a.selectOption("#open-board", "square");
  await a.selectOption("#open-players", "2");
  await a.click("#open-ok");
  await waitForText(a, "#status", "Čeká se na hráče.", "the opened table");
  await waitForText(a, "#chat-log", "Kód vašeho stolu", "the table's code");

  await b.goto(server.url);
  await waitForText(b, "#lobby h2", "Play on a server", "the lobby in English");
  await b.fill("#name", "bob");
  await b.locator("#greet button").tap();
  await waitForText(b, "#tables-count", "Public tables: 1", "the table listed");
  await b.locator("#tables button", { hasText: "Take a seat" }).tap();
  await waitForText(b, "#status", "ALENA to move.", "the phone sees whose turn");
  await waitForText(a, "#status", "Jste na tahu.", "the desktop to move");

  // The board says what is on each cell.
  await a.getByRole("gridcell", { name: "e2, figurka hráče ALENA" }).waitFor({ timeout: 5000 });
  await a.click('[data-cell="5,2"]');
  await waitForCellColour(a, [6, 3], aqua, "a step's target marked");
  await waitForCellColour(a, [5, 2], aqua, "the selection's ring", 0.42, 0);
  await a.getByRole("gridcell", { name: "f3, možný cíl" }).waitFor({ timeout: 5000 });
  // A cell that is no target does nothing.
  await a.click('[data-cell="9,9"]');
  await a.click('[data-cell="6,3"]');
  await waitForCellColour(a, [6, 3], green, "the desktop's move on its board", 0, head);
  await waitForCellColour(b, [6, 3], green, "the desktop's move on the phone", 0, head);
  await waitForCellColour(b, [5, 2], campDark, "the cell it left, empty");
  await waitForText(b, "#moves", "ALENA e2-f3", "the move list");
  await waitForText(b, "#announce", "ALENA moved e2-f3.", "the move announced");
  await waitForText(b, "#status", "Your move.", "the phone to move");

  await b.locator('[data-cell="12,15"]').tap();
  await waitForCellColour(b, [11, 14], aqua, "the phone's target marked");
  await b.locator('[data-cell="11,14"]').tap();
  await waitForCellColour(a, [11, 14], red, "the phone's move on the desktop", 0, head);
  await waitForCellColour(b, [12, 15], campDark, "the phone's cell left");

  await a.fill("#say-text", "ahoj");
  await a.press("#say-text", "Enter");
  await waitForText(b, "#chat-log", "ALENA: ahoj", "the chat on the phone");
  await b.fill("#say-text", "hi there");
  await b.press("#say-text", "Enter");
  await waitForText(a, "#chat-log", "BOB: hi there", "the chat on the desktop");

  // The phone loses its line; it comes back by itself to its own seat.
  await phone.setOffline(true);
  await server.drop(3);
  if (server.real) {
    // The real server is restarted: an offline browser hears of it, its
    // goodbye and the closed line, only once it is online again, and then
    // says so before it comes back. The desktop comes back too.
    const told = waitForText(b, "#note", "The connection to the server broke", "the break said");
    await phone.setOffline(false);
    await told;
  } else {
    await waitForText(b, "#note", "The connection to the server broke", "the break said");
    await waitForText(a, "#chat-log", "BOB se odpojil, jeho místo čeká.", "the desktop told");
    await phone.setOffline(false);
  }
  if (!server.real)
    await waitUntil(a, async () => (await a.locator("#chat-log li", { hasText: "BOB přisedl." }).count()) === 2,
      "the phone back at the table");
  await waitForText(a, "#chat-log", "hi there", "the desktop's chat kept");
  await waitForCellColour(b, [11, 14], red, "the phone's board after the rejoin", 0, head);
  await waitForCellColour(b, [6, 3], green, "the first move after the rejoin", 0, head);
  await waitForText(b, "#moves", "BOB l15-k14", "the move list after the rejoin");
  await waitForText(b, "#status", "ALENA to move.", "whose turn after the rejoin");
  if (server.log && !server.log.some((l) => /^< BOB join \S+ [0-9a-f]+$/.test(l)))
    throw new Error("the phone did not rejoin with its token");

  // The desktop's board takes a move again once it is back at the table.
  await a.locator('[data-cell="4,3"][tabindex="0"]').waitFor({ timeout: WaitMs });
  await a.click('[data-cell="4,3"]');
  await waitForCellColour(a, [4, 4], aqua, "a second target");
  await a.click('[data-cell="4,4"]');
  await waitForCellColour(b, [4, 4], green, "the game goes on after the rejoin", 0, head);

  await b.locator("#lang").tap();
  await waitForText(b, "#status", "Jste na tahu.", "the phone switched to Czech");
  await waitForText(b, "#leave", "Odejít od stolu", "the buttons in Czech");
  await b.locator("#lang").tap();
  await waitForText(b, "#status", "Your move.", "back in English");

  // The end: the places on both screens and the rematch asked for.
  if (server.real) return;
  server.finish();
  await waitForText(a, "#status", "Hra skončila.", "the game over");
  await waitForText(a, "#places", "1. místo", "the desktop's place");
  await waitForText(b, "#places", "place 2", "the phone's place");
  await waitForText(b, "#chat-log", "BOB takes 2nd place.", "the place said");
  await waitForText(a, "#chat-log", "Hra je uložena v archivu serveru pod číslem 17. Nová hodnocení: ALENA 1500? → 1662?, BOB 1580 → 1541.",
    "the archive and the new ratings said");
  await waitForText(b, "#note", "The game is kept in the server's archive as number 17. New ratings: ALENA 1500? → 1662?, BOB 1580 → 1541.",
    "the archive and the new ratings in English");
  await a.click("#rematch");
  await waitForText(b, "#chat-log", "ALENA wants a rematch.", "the rematch asked for");
  await waitForText(a, "#rematch", "Odveta: čeká se na ostatní…", "the desktop waits for the others");
  if (await b.locator("#rematch").isHidden()) throw new Error("the phone's player is offered no rematch");

  // Left for the lobby and come back by the code: the same seat, by its token.
  const code = (await b.locator("#table-code").textContent()).replace(/^.*: /, "");
  await b.locator("#leave").tap();
  await waitForText(b, "#lobby h2", "Play on a server", "the phone in the lobby");
  await b.fill("#code", code);
  await b.locator('#private button[value="seat"]').tap();
  await waitForText(b, "#status", "The game is over.", "the phone back at its table");
  await waitForText(b, "#places", "BOB (place 2)", "at its own seat");
  const joins = server.log.filter((l) => l.startsWith("< BOB join "));
  if (!/ [0-9a-f]{24}$/.test(joins[joins.length - 1])) throw new Error(`came back without the token: ${joins.at(-1)}`);
});
