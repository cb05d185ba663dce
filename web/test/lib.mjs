// What the browser's tests share: Debian's chromium through playwright-core,
// the server they talk to (the fake one, or the real gubra-server with
// GUBRA_TEST_SERVER=path), and screenshots looked at pixel by pixel, waited
// for with a bound on tries and time.
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { decodePng } from "./png.mjs";
import { startFakeServer } from "./fakeserver.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = resolve(process.env.GUBRA_WEB_DIR ?? join(here, "..", "..", "build", "web"));
// Every wait ends: this many tries, each bounded in time.
export const Tries = 150;
export const WaitMs = 15000;

export async function launch() {
  const args = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return chromium.launch({ executablePath: process.env.GUBRA_CHROMIUM ?? "/usr/bin/chromium", args });
}

async function freePort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, "127.0.0.1", ok));
  const { port } = s.address();
  await new Promise((ok) => s.close(ok));
  return port;
}

// The server: gubra-server --lobby when GUBRA_TEST_SERVER names it (its
// HTTP and WebSocket on the same port), else the fake one in this process.
export async function startServer() {
  const real = process.env.GUBRA_TEST_SERVER;
  if (!real) return startFakeServer(webDir);
  const port = await freePort();
  // Its tables kept, so that a restart is a dropped line its players come
  // back from with their tokens.
  const data = mkdtempSync(join(tmpdir(), "gubra-web-"));
  const url = `http://127.0.0.1:${port}/`;
  let child;
  const up = async () => {
    child = spawn(real, ["--lobby", "--listen", "127.0.0.1", "--port", String(port), "--data", data],
      { stdio: "inherit" });
    for (let i = 0; i < Tries; ++i) {
      try {
        if ((await fetch(url, { signal: AbortSignal.timeout(1000) })).ok) return;
      } catch {
        await new Promise((ok) => setTimeout(ok, 100));
      }
    }
    throw new Error(`${real} does not serve ${url}`);
  };
  const down = async () => {
    const gone = new Promise((ok) => child.once("exit", ok));
    child.kill("SIGTERM");
    await gone;
  };
  await up();
  return {
    url,
    real: true,
    // Every line breaks: the server stops and starts again with its tables.
    async drop() {
      await down();
      await up();
    },
    async close() {
      await down();
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// The page's colour at a point, in CSS pixels.
export async function pixel(page, x, y) {
  const png = await page.screenshot({ clip: { x: Math.round(x) - 1, y: Math.round(y) - 1, width: 3, height: 3 },
    scale: "css", animations: "disabled" });
  return decodePng(png).at(1, 1);
}

const hex = (rgb) => "#" + rgb.map((v) => v.toString(16).padStart(2, "0")).join("");
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 24);
export const rgb = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));

// A cell's centre and size on the screen.
export async function cellBox(page, [x, y]) {
  // The board is drawn anew after each line: a cell found may be gone
  // before it is measured, so it is looked for again.
  for (let i = 0; i < Tries; ++i) {
    const cell = page.locator(`[data-cell="${x},${y}"]`);
    await cell.scrollIntoViewIfNeeded({ timeout: WaitMs }).catch(() => {});
    const box = await cell.boundingBox({ timeout: WaitMs });
    if (box) return { cx: box.x + box.width / 2, cy: box.y + box.height / 2, size: box.width };
  }
  throw new Error(`cell ${x},${y} not shown`);
}

// Waits until the point (dx, dy cell sizes from the cell's centre) shows
// the colour; says what it saw when it never does.
export async function waitForCellColour(page, cell, colour, what, dx = 0, dy = 0) {
  const want = rgb(colour);
  const deadline = Date.now() + WaitMs;
  let seen = [];
  for (let i = 0; i < Tries && Date.now() < deadline; ++i) {
    const { cx, cy, size } = await cellBox(page, cell);
    seen = await pixel(page, cx + dx * size, cy + dy * size);
    if (near(seen, want)) return;
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
  throw new Error(`${what}: cell ${cell} shows ${hex(seen)}, not ${colour}`);
}

export async function waitForPointColour(page, x, y, colour, what) {
  const want = rgb(colour);
  let seen = [];
  const deadline = Date.now() + WaitMs;
  for (let i = 0; i < Tries && Date.now() < deadline; ++i) {
    seen = await pixel(page, x, y);
    if (near(seen, want)) return;
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
  throw new Error(`${what}: (${x}, ${y}) shows ${hex(seen)}, not ${colour}`);
}

// Waits for text to show in an element; bounded like every wait here.
export async function waitForText(page, selector, text, what) {
  try {
    await page.locator(selector, { hasText: text }).first().waitFor({ timeout: WaitMs });
  } catch {
    const now = await page.locator(selector).first().textContent({ timeout: 1000 }).catch(() => "(none)");
    throw new Error(`${what}: ${selector} never said "${text}"; it says "${now}"`);
  }
}

// Waits until check() holds, trying again after each frame.
export async function waitUntil(page, check, what) {
  const deadline = Date.now() + WaitMs;
  for (let i = 0; i < Tries && Date.now() < deadline; ++i) {
    if (await check()) return;
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
  throw new Error(`${what}: never`);
}

export async function run(name, body) {
  const server = await startServer();
  const browser = await launch();
  let failed = false;
  try {
    await body({ server, browser });
    console.log(`${name}: passed`);
  } catch (e) {
    failed = true;
    console.error(`${name}: FAILED: ${e.stack ?? e}`);
    if (server.log) console.error(server.log.slice(-(Number(process.env.GUBRA_TEST_LOG) || 40)).join("\n"));
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(failed ? 1 : 0);
}
