// A move from one browser to the other's board: two headless chromium pages
// at one square table of the test server on loopback take turns, and each
// move is timed from the mover's click on its target, as its page takes
// it, to the other page's board showing the piece there. Usage: node bench/web_move_bench.mjs [MOVES]
// With GUBRA_TEST_SERVER=build/gubra-server the table is the real server's.
import { fakeTargets, startFakeServer } from "../web/test/fakeserver.mjs";
import { launch, startServer, webDir } from "../web/test/lib.mjs";

const moves = Number(process.argv[2] ?? 40);
const server = process.env.GUBRA_TEST_SERVER ? await startServer() : await startFakeServer(webDir);
const browser = await launch();
try {
  const pages = [];
  for (const name of ["ANN", "BOB"]) {
    const page = await (await browser.newContext({ locale: "en-GB" })).newPage();
    await page.goto(server.url);
    await page.fill("#name", name);
    await page.click("#greet button");
    await page.waitForFunction(() => document.getElementById("tables-count")?.textContent !== "");
    pages.push(page);
  }
  await pages[0].click("#open");
  await pages[0].click("#open-ok");
  await pages[0].locator("#status", { hasText: "Waiting" }).waitFor({ timeout: 15000 });
  await pages[1].click("#refresh");
  await pages[1].locator("#tables button", { hasText: "Take a seat" }).click({ timeout: 15000 });
  await pages[0].locator("#status", { hasText: "Your move." }).waitFor({ timeout: 15000 });
  // The real server's table is read off the mover's board, its pieces by
  // their labels; steps and single jumps forwards are moves by any rules.
  const seatOf = { ANN: 1, BOB: 3 };
  const tableOn = async (page) => server.real
    ? { square: true, pieces: new Map((await page.evaluate(() => [...document.querySelectorAll("[data-cell]")]
      .map((e) => [e.getAttribute("data-cell"), / (\S+)’s piece$/.exec(e.getAttribute("aria-label") ?? "")?.[1]])
      .filter(([, who]) => who))).map(([k, who]) => [k, seatOf[who]])) }
    : [...server.tables.values()][0];
  const times = [];
  for (let i = 0; i < moves; ++i) {
    const [mover, other] = i % 2 ? [pages[1], pages[0]] : [pages[0], pages[1]];
    const seat = i % 2 ? 3 : 1;
    await mover.locator("#status", { hasText: "Your move." }).waitFor({ timeout: 15000 });
    let from, to;
    const table = await tableOn(mover);
    for (const [k, s] of table.pieces) {
      if (s !== seat) continue;
      const c = k.split(",").map(Number);
      const t = fakeTargets(table, c);
      // Forwards: towards the other corner.
      const ahead = t.filter(([x, y]) => (seat === 1 ? x + y > c[0] + c[1] : x + y < c[0] + c[1]));
      if (ahead.length) [from, to] = [c, ahead[ahead.length - 1]];
    }
    if (!from) break;
    await mover.click(`[data-cell="${from}"]`);
    await mover.locator(`[data-cell="${to}"][aria-label$="possible target"]`).waitFor({ timeout: 15000 });
    // Watched from inside the page, so that it is seen as the board changes.
    const shown = other.evaluate((cell) => new Promise((ok, fail) => {
      const there = () => document.querySelector(`[data-cell="${cell}"]`)?.getAttribute("aria-label")?.includes("’s piece");
      const seen = new MutationObserver(() => {
        if (there()) {
          seen.disconnect();
          ok(performance.timeOrigin + performance.now());
        }
      });
      seen.observe(document.body, { subtree: true, childList: true, attributes: true });
      setTimeout(() => fail(new Error(`cell ${cell} never showed the move`)), 15000);
    }), String(to));
    // Both ends on the page's own clocks: the click as the page takes it,
    // the board as the other page draws it.
    const clicked = mover.evaluate(() => new Promise((ok) =>
      document.addEventListener("click", () => ok(performance.timeOrigin + performance.now()), { capture: true, once: true })));
    await mover.click(`[data-cell="${to}"]`);
    times.push((await shown) - (await clicked));
  }
  times.sort((a, b) => a - b);
  console.log(`a browser's move on the other browser's board, ${server.real ? "real" : "test"} server (${times.length} moves): median ${times[times.length >> 1].toFixed(1)} ms, slowest ${times[times.length - 1].toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
