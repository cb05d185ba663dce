// The browser client's cost to a player: what the lobby's page weighs
// compressed, and how long from the request to the lobby's list shown in
// headless chromium on loopback, beside one small file from the same server
// in the same run. Usage: node bench/web_bench.mjs [LOADS]
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { launch, startServer, webDir } from "../web/test/lib.mjs";

const loads = Number(process.argv[2] ?? 20);
let raw = 0, gz = 0, br = 0;
for (const f of ["index.html", "app.js", "style.css"]) {
  const data = readFileSync(join(webDir, f));
  const g = gzipSync(data, { level: 9 }).length;
  const b = brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  console.log(`${f.padEnd(11)} ${String(data.length).padStart(7)} B  gzip ${String(g).padStart(6)} B  brotli ${String(b).padStart(6)} B`);
  raw += data.length;
  gz += g;
  br += b;
}
console.log(`${"the lobby".padEnd(11)} ${String(raw).padStart(7)} B  gzip ${String(gz).padStart(6)} B  brotli ${String(br).padStart(6)} B  (at most 150 kB compressed)`);

const server = await startServer();
const browser = await launch();
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
try {
  const lobby = [], blank = [];
  for (let i = 0; i < loads; ++i) {
    // A fresh context each time: nothing cached, as for a first visit.
    for (const [list, url, shown] of [
      [lobby, server.url, () => document.getElementById("tables-count")?.textContent !== ""],
      [blank, `${server.url}style.css`, () => document.readyState === "complete"],
    ]) {
      const context = await browser.newContext({ bypassCSP: true });
      const page = await context.newPage();
      const start = performance.now();
      await page.goto(url, { waitUntil: "commit" });
      await page.waitForFunction(shown, null, { timeout: 15000, polling: "raf" });
      list.push(performance.now() - start);
      await context.close();
    }
  }
  const f = (v) => `median ${median(v).toFixed(1)} ms, slowest ${Math.max(...v).toFixed(1)} ms`;
  console.log(`request to the lobby's list shown (${loads} loads): ${f(lobby)}`);
  console.log(`request to one small file (style.css)      : ${f(blank)}`);
} finally {
  await browser.close();
  await server.close();
}
