// Three servers of one lobby and two browsers at one table: the page of the
// first server joins a table held by the second, is sent there and plays;
// the second server dies, its table is taken over by the first, and both
// browsers come back to their seats by themselves with their tokens, past
// a third server that takes no page of another origin, and the game goes
// on. Every wait is bounded.
import { Tries, launch, waitForCellColour, waitForText, webDir } from "./lib.mjs";
import { startFakeServer } from "./fakeserver.mjs";

const head = -0.16;
const green = "#008000", red = "#ff0000";

// Waits until check() holds, looking again every 100 ms, bounded in tries.
async function until(check, what) {
  for (let i = 0; i < Tries; ++i) {
    if (check()) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`${what}: never`);
}

const tables = new Map();
const all = [];
// Each lists itself first; the second lists the third before the first,
// so that a rejoin from it meets the refusal before it finds the table.
const order = { 0: [0, 1, 2], 1: [1, 2, 0], 2: [2, 0, 1] };
const origins = () => all.slice(0, 2).map((s) => `http://${s.address}`);
for (let i = 0; i < 3; ++i)
  all.push(await startFakeServer(webDir, { tables, servers: () => order[i].map((j) => all[j].address),
    origins: i < 2 ? origins : () => [] }));
const [first, second, third] = all;

const browser = await launch();
let failed = false;
try {
  const open = async () =>
    (await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "cs-CZ" })).newPage();
  const bea = await open();
  const ada = await open();

  await bea.goto(second.url);
  await bea.fill("#name", "Bea");
  await bea.click("#greet button");
  await bea.click("#open");
  await bea.selectOption("#open-board", "square");
  await bea.selectOption("#open-players", "2");
  await bea.click("#open-ok");
  await waitForText(bea, "#status", "Čeká se na hráče.", "the table opened at the second server");
  const code = (await bea.locator("#table-code").textContent()).replace(/^.*: /, "");
  const flat = code.replace(/-/g, "");

  await ada.goto(first.url);
  await ada.fill("#name", "Ada");
  await ada.click("#greet button");
  await ada.fill("#code", code);
  await ada.click('#private button[value="seat"]');
  await waitForText(ada, "#status", "Na tahu je BEA.", "the first server's page at the second's table");
  await waitForText(ada, "#chat-log", `Stůl vede jiný server; připojuji se k němu na ${second.address}.`,
    "where the page went");
  if (!first.log.includes(`> ADA moved ${second.address}`)) throw new Error("the first server moved nobody");

  await bea.click('[data-cell="5,2"]');
  await waitForCellColour(bea, [6, 3], "#00ffff", "a target marked");
  await bea.click('[data-cell="6,3"]');
  await waitForCellColour(ada, [6, 3], green, "Bea's move on Ada's board", 0, head);

  // The second server dies; its table's lease runs out and the first
  // server holds it from now on.
  tables.get(flat).owner = first.address;
  await second.close();
  const rejoined = (name) => first.log.some((l) => l.replace(/-/g, "").startsWith(`< ${name} join ${flat} `) &&
    /[0-9a-f]{24}$/.test(l));
  await until(() => rejoined("ADA") && rejoined("BEA"), "both back at the first server with their tokens");
  await waitForText(ada, "#status", "Jste na tahu.", "Ada back at her seat");
  await waitForText(bea, "#status", "Na tahu je ADA.", "Bea back at her seat");
  if (third.refusedOrigins === 0) throw new Error("nobody tried the third server");
  await waitForCellColour(bea, [6, 3], green, "Bea's board after the rejoin", 0, head);

  await ada.click('[data-cell="12,15"]');
  await waitForCellColour(ada, [11, 14], "#00ffff", "Ada's target after the rejoin");
  await ada.click('[data-cell="11,14"]');
  await waitForCellColour(bea, [11, 14], red, "the game goes on at the first server", 0, head);

  // Two servers that send a table to each other: the page gives up after a
  // few hops, says so, and is back in its own server's lobby.
  const ring = [];
  for (let i = 0; i < 2; ++i)
    ring.push(await startFakeServer(webDir, { movedFor: (c) => (c === "RING" ? ring[1 - i].address : undefined),
      origins: () => ring.map((s) => `http://${s.address}`), servers: () => ring.map((s) => s.address) }));
  all.push(...ring);
  const eva = await open();
  await eva.goto(ring[0].url);
  await eva.fill("#name", "Eva");
  await eva.click("#greet button");
  await eva.fill("#code", "ring");
  await eva.click('#private button[value="seat"]');
  await waitForText(eva, "#note", "Servery posílaly připojení ke stolu stále jinam", "the ring said");
  await waitForText(eva, "#tables-count", "Na serveru není žádný veřejný stůl", "the page's own lobby");
  const hops = ring.flatMap((s) => s.log.filter((l) => l.startsWith("> EVA moved ")));
  if (hops.length !== 4) throw new Error(`${hops.length} hops, not 4`);
  if (ring[0].log.filter((l) => l === "< EVA join RING").length + ring[1].log.filter((l) => l === "< EVA join RING").length !== 4)
    throw new Error("the page went on joining after the ring was said");
  console.log("servers: passed");
} catch (e) {
  failed = true;
  console.error(`servers: FAILED: ${e.stack ?? e}`);
  for (const s of all) console.error(s.log.slice(-20).join("\n"));
} finally {
  await browser.close();
  for (const s of all) if (s !== second) await s.close();
}
process.exit(failed ? 1 : 0);
