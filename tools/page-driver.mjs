// Drives the game's page in a browser engine (from browsers.mjs), for the
// page's tests, the terminal runner's remote mode, the screenshot and the
// benchmark: the windows it is opened in, opening it, reading its screen
// and the game's state, and waiting until the game waits.
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { basename } from "node:path";
import { pathToFileURL } from "node:url";

// The windows the page is opened in (windows.json, which CMake reads too).
const WINDOWS = JSON.parse(readFileSync(new URL("./windows.json",
                                                import.meta.url), "utf8"));
export const VIEWS = WINDOWS.views;

/**
 * Puppeteer's viewport for a window VIEW (a name of VIEWS, or its form).
 * @param {string} view
 */
export function viewport(view) {
  const match = /^(\d+)x(\d+)(?:@(\d+))?(,touch)?$/.exec(VIEWS[view] ?? view);
  if (!match) throw new Error("not a window: " + view);
  const [, width, height, scale, touch] = match;
  return { width: Number(width), height: Number(height),
    deviceScaleFactor: Number(scale ?? 1), isMobile: !!touch,
    hasTouch: !!touch };
}

// How long the tests wait for the game to wait, at most.
export const WAIT_MS = 10000;

/**
 * Serves FILE, and nothing else, as a static web host would; returns its
 * address.
 * @param {string} file
 * @returns {Promise<string>}
 */
function serve(file) {
  const body = readFileSync(file);
  const server = createServer((request, response) => {
    if (request.url === "/" + basename(file)) {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  server.unref();
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    const { port } = /** @type {import("node:net").AddressInfo} */ (
      server.address());
    resolve("http://127.0.0.1:" + port + "/" + basename(file));
  }));
}

/**
 * Opens the page FILE in a new tab of BROWSER, with every page error,
 * console error and request but the page's own put in FAILURES. OPTIONS:
 * served (from a local web server), clipboard (open to the page, served),
 * axe (axe-core may be put in), view (a window, as viewport takes it),
 * scriptsOff (the page's scripts do not run), before (a function run in
 * the page before its scripts, with its args).
 * @param {TestBrowser} browser
 * @param {string} file
 * @param {Failures} failures
 * @param {{ served?: boolean, clipboard?: boolean, axe?: boolean,
 *   view?: string, scriptsOff?: boolean,
 *   before?: [Function, ...unknown[]] }} [options]
 */
export async function openPage(browser, file, failures, options = {}) {
  const page = await browser.newPage();
  const url = options.served ? await serve(file) : pathToFileURL(file).href;
  if (options.clipboard) {
    await page.browserContext().overridePermissions(
      new URL(url).origin, ["clipboard-read", "clipboard-write",
        "clipboard-sanitized-write"]);
  }
  // axe-core is put in by the test, which the page's CSP would refuse.
  if (options.axe) await page.setBypassCSP(true);
  page.on("pageerror", (e) => failures.push("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() === "error") failures.push("console error: " + m.text());
  });
  page.on("request", (r) => {
    // The icon, inlined, is no request to anywhere.
    if (r.url() !== url && !r.url().startsWith("data:")) {
      failures.push("a request: " + r.url());
    }
  });
  if (options.before) {
    const [fn, ...args] = options.before;
    await page.evaluateOnNewDocument(/** @type {() => void} */ (fn), ...args);
  }
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("securitypolicyviolation", (e) => {
      console.error("CSP violation: " + e.violatedDirective);
    });
  });
  if (options.view) await page.setViewport(viewport(options.view));
  if (options.scriptsOff) await page.setJavaScriptEnabled(false);
  await page.goto(url);
  return page;
}

/**
 * The whole screen, scrollback first, trailing spaces and lines dropped.
 * @param {TestPage} page
 */
export async function screen(page) {
  // Writes still queued in xterm.js are parsed first.
  await page.evaluate(() => new Promise((resolve) => {
    window.vask.terminal.write("", () => resolve(undefined));
  }));
  return page.evaluate(() => {
    const buffer = window.vask.terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; y++) {
      lines.push(buffer.getLine(y)?.translateToString(true).trimEnd() ?? "");
    }
    while (lines.length && !lines[lines.length - 1]) lines.pop();
    return lines;
  });
}

/**
 * The state of the game on the page: whether it has ended, its status,
 * and the most work the page did in one task.
 * @param {TestPage} page
 */
export function gameState(page) {
  return page.evaluate(() => window.vask.state());
}

/**
 * Waits until the game waits for input that has not come, with all it
 * wrote on the screen, or has ended; returns "prompt" or "ended", or null
 * after MS.
 * @param {TestPage} page
 */
export function waitGame(page, ms = WAIT_MS) {
  return page.evaluate((ms) => Promise.race([
    window.vask.waiting(),
    /** @type {Promise<null>} */ (new Promise((resolve) =>
      setTimeout(() => resolve(null), ms))),
  ]), ms);
}

/**
 * Waits until the game has ended; returns whether it did within MS (a game
 * that waits for input will not end by itself).
 * @param {TestPage} page
 */
export async function waitEnd(page, ms = WAIT_MS) {
  return (await waitGame(page, ms)) === "ended";
}

/**
 * Starts a meter of the page's stalls: a timer every 10 ms, each late tick
 * counted by how late it is. For the benchmark: tests count work instead.
 * @param {TestPage} page
 */
export function meterStalls(page) {
  return page.evaluate(() => {
    let last = performance.now();
    window.vaskStall = 0;
    clearInterval(window.vaskTicker);
    window.vaskTicker = window.setInterval(() => {
      const now = performance.now();
      window.vaskStall = Math.max(window.vaskStall, now - last - 10);
      last = now;
    }, 10);
  });
}

/**
 * Stops the meter; returns the worst stall it saw, in ms.
 * @param {TestPage} page
 */
export function worstStall(page) {
  return page.evaluate(() => {
    clearInterval(window.vaskTicker);
    return window.vaskStall;
  });
}

// Run as a program, for CMake: the windows' names, the sizes' and the
// whole ones', as three lines of CMake lists.
