#!/usr/bin/env node
// Measures the web page (run from the top of the repository, after npm ci):
//   node bench/web.mjs [--chromium PATH] [--opens N] [--turns N]
//                      [--rounds N]
//
// It builds the page twice into build/bench-web (the game compiled -Oz and
// -O2, each asyncified at the same level) and reports: the module's size
// before and after wasm-opt and the page's size for each; the time from
// opening the page in headless Chromium to the first prompt on screen,
// against a page that only opens xterm.js and writes the same opening text;
// the time from a key to its character on screen against xterm.js echoing
// its own input, at CPU x1 and x4; the worst stall of the page's timers
// while a 5 MB name is pasted (also with the CPU slowed 4 times, as a slow
// phone's: the median of ROUNDS runs, beside xterm.js alone writing the
// same text), 50,000 idle turns are pasted and Ctrl-U erases a 5 MB line
// (the tests count the work per task; the limits in time are here, once
// each); idle turns and input cut in pieces of every size through the
// page's WASI host under node, against the native game (built into
// build/bench-web/native) through a pipe, and how the time grows with the
// number of lines. Figures
// the page must reach carry PASS or FAIL; a run that fails is a FAIL too,
// and the script exits with status 1 if any fails.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync }
  from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { launchBrowser } from "../tools/browsers.mjs";
import { meterStalls, openPage, viewport, waitEnd, waitGame, worstStall }
  from "../tools/page-driver.mjs";
import { PROMPTS, RULES, TEXTS, turn } from "../tools/texts.mjs";
import { DOM } from "../web/page/xterm-insides.js";
import { SLICE } from "../web/page/pacing.js";

import { createWasiHost } from "../web/host/wasi-host.js";

const root = dirname(dirname(fileURLToPath(import.meta.url)));
const build = join(root, "build", "bench-web");
const { values: args } = parseArgs({
  options: {
    chromium: { type: "string" },
    opens: { type: "string", default: "30" },
    // The opening's figures alone, at -Oz.
    opening: { type: "boolean", default: false },
    turns: { type: "string", default: "100000" },
    rounds: { type: "string", default: "5" },
  },
});
/** @type {boolean[]} */
const verdicts = [];
// The windows the page is opened in: a desktop's, and a phone's.
/** @type {Array<[string, ReturnType<typeof viewport>]>} */
const SIZES = ["desktop", "phone"].map((name) => [name, viewport(name)]);

/**
 * @param {string} label
 * @param {string} value
 * @param {boolean} ok
 * @param {string} limit
 */
function figure(label, value, ok, limit) {
  verdicts.push(ok);
  console.log("  " + label.padEnd(44) + " " + String(value).padEnd(22) +
              " " + (ok ? "PASS" : "FAIL") + "  (" + limit + ")");
}

/**
 * @param {string} label
 * @param {string} value
 */
function line(label, value) {
  console.log("  " + label.padEnd(44) + " " + value);
}

const kib = (/** @type {string} */ path) =>
  (statSync(path).size / 1024).toFixed(1) + " KiB";
const median = (/** @type {number[]} */ xs) =>
  xs.slice().sort((a, b) => a - b)[xs.length >> 1];

/**
 * Builds the page with the game compiled at LEVEL; returns its tree.
 * @param {string} level
 */
function buildPage(level) {
  const tree = join(build, level.slice(1));
  /** @type {import("node:child_process").ExecFileSyncOptions} */
  const quiet = { stdio: ["ignore", "ignore", "inherit"] };
  execFileSync("cmake", ["-S", root, "-B", tree, "--toolchain",
    join(root, "cmake", "toolchains", "web.cmake"), "-DBUILD_TESTING=OFF",
    "-DCMAKE_BUILD_TYPE=MinSizeRel",
    "-DCMAKE_CXX_FLAGS_MINSIZEREL=" + level + " -DNDEBUG",
    "-DVASK_WASM_OPT_LEVEL=" + level], quiet);
  execFileSync("cmake", ["--build", tree], quiet);
  return tree;
}

/**
 * The page a build made, whatever its version.
 * @param {string} tree
 */
function pageOf(tree) {
  const dir = join(tree, "packages");
  const page = readdirSync(dir).find((name) => name.endsWith(".html"));
  if (!page) throw new Error(dir + " holds no page");
  return join(dir, page);
}

/**
 * Writes build/NAME.html, a page with xterm.js alone and SCRIPT run after
 * it (META goes in its head); returns its path. The yardsticks.
 * @param {string} name
 * @param {string} script
 */
function xtermPage(name, script, meta = "") {
  const xterm = join(root, "node_modules", "@xterm", "xterm");
  const page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" +
    meta + "<style>" +
    readFileSync(join(xterm, "css", "xterm.css"), "utf8") + "</style></head>" +
    "<body><div id=\"terminal\"></div><script>" +
    readFileSync(join(xterm, "lib", "xterm.js"), "utf8") + "</script><script>" +
    script + "</script></body></html>";
  const path = join(build, name + ".html");
  writeFileSync(path, page);
  return path;
}

/**
 * A page that only opens xterm.js and writes the game's opening text.
 * The yardstick: xterm.js alone, in a page with the game page's viewport,
 * opened at the game page's size in that window (SIZE: cols, rows and
 * fontSize), writing OPENING. NAME tells the windows apart.
 * @param {string} opening
 * @param {{ cols: number; rows: number; fontSize: number | undefined; }} size
 * @param {string} name
 */
function yardstickPage(opening, size, name) {
  return xtermPage("xterm-only-" + name,
    "const t = new Terminal(" + JSON.stringify({ ...size, convertEol: true }) +
    ");t.open(document.getElementById('terminal'));" +
    "t.write(" + JSON.stringify(opening) + ");",
    "<meta name=\"viewport\" content=\"width=device-width, " +
    "initial-scale=1\">");
}

/**
 * The terminal's size and font on the page PATH in a window VIEW.
 * @param {TestBrowser} browser
 * @param {string} path
 * @param {import("puppeteer-core").Viewport | null} [view]
 */
async function geometry(browser, path, view = null) {
  const page = await browser.newPage();
  await page.setViewport(view);
  await page.goto(pathToFileURL(path).href);
  const size = await page.evaluate(() => ({ cols: window.vask.terminal.cols,
    rows: window.vask.terminal.rows,
    fontSize: window.vask.terminal.options.fontSize }));
  await page.close();
  return size;
}

/**
 * Slows PAGE's CPU CPU times, as Chromium's throttling does (a slow
 * phone's, at 4); at 1 it is left alone.
 * @param {TestPage} page
 * @param {number} cpu
 */
async function slowDown(page, cpu) {
  if (cpu === 1) return;
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
}

/**
 * Returns the median time, in ms, from opening each of PATHS to the first
 * prompt drawn on screen in a window VIEW, at CPU xCPU. The pages are
 * opened in turn, OPENS rounds, so that the machine's ups and downs fall on
 * all alike.
 * @param {TestBrowser} browser
 * @param {string[]} paths
 * @param {number} opens
 * @param {import("puppeteer-core").Viewport | null} view
 */
async function timeToPrompt(browser, paths, opens, view, cpu = 1) {
  const times = paths.map(() => /** @type {number[]} */ ([]));
  for (let n = 0; n < opens; n++) {
    for (const [at, path] of paths.entries()) {
      const page = await browser.newPage();
      if (view) await page.setViewport(view);
      await slowDown(page, cpu);
      const start = Date.now();
      await page.goto(pathToFileURL(path).href,
                      { waitUntil: "domcontentloaded" });
      await page.waitForFunction((prompt, rowsAt) => {
        const rows = document.querySelector(rowsAt);
        return rows && rows.textContent.includes(prompt);
      }, { polling: "raf" }, PROMPTS[0].trimEnd(), DOM.rows);
      times[at].push(Date.now() - start);
      await page.close();
    }
  }
  return times.map(median);
}

/**
 * A page where xterm.js echoes what is typed itself, from its own input:
 * the yardstick for the page's echo.
 * @param {string} opening
 */
function echoYardstick(opening) {
  return xtermPage("xterm-echo",
    "const t = new Terminal({ convertEol: true });" +
    "t.open(document.getElementById('terminal'));" +
    "t.onData((d) => t.write(d === '\\x7f' ? '\\b \\b' : d));" +
    "t.write(" + JSON.stringify(opening) + ");t.focus();");
}

/**
 * The median frames (animation frames begun) and time, in ms, from a key's
 * keydown to its character drawn on the terminal, on each of PATHS (at
 * their first prompt), PRESSES times, with the CPU slowed CPU times. A
 * character drawn in the frame after its key counts 1.
 * @param {TestBrowser} browser
 * @param {string[]} paths
 * @param {number} presses
 * @param {number} cpu
 */
async function echoTime(browser, paths, presses, cpu) {
  const seen = paths.map(() => ({ frames: /** @type {number[]} */ ([]),
                                  ms: /** @type {number[]} */ ([]) }));
  for (const [at, path] of paths.entries()) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path).href);
    await page.waitForFunction((prompt, rowsAt) => document.querySelector(
      rowsAt)?.textContent.includes(prompt), { polling: "raf" },
    PROMPTS[0].trimEnd(), DOM.rows);
    await slowDown(page, cpu);
    for (let n = 0; n < presses; n++) {
      await page.evaluate((rowsAt) => { window.vaskDrawn = new Promise((done) => {
        /**
         * @type {number | null}
         */
        let frames = null;
        let start = 0;
        let tick = 0;
        const count = () => {
          if (frames !== null) frames++;
          tick = requestAnimationFrame(count);
        };
        count();
        const rows = /** @type {Element} */ (document.querySelector(rowsAt));
        const drawn = new MutationObserver(() => {
          if (frames === null || !rows.textContent?.includes("7")) return;
          drawn.disconnect();
          cancelAnimationFrame(tick);
          done({ frames, ms: performance.now() - start });
        });
        drawn.observe(rows, { childList: true, subtree: true,
                              characterData: true });
        addEventListener("keydown", (e) => {
          frames = 0;
          start = e.timeStamp;
        }, { once: true, capture: true });
      }); }, DOM.rows);
      await page.keyboard.press("7");
      const { frames, ms } = await page.evaluate(() => window.vaskDrawn);
      seen[at].frames.push(frames);
      seen[at].ms.push(ms);
      await page.keyboard.press("Backspace");
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await page.close();
  }
  return seen.map(({ frames, ms }) => ({ frames: median(frames),
                                         ms: median(ms) }));
}

// Builds the native game as a plain release build; returns its path.
function buildNative() {
  const tree = join(build, "native");
  /** @type {import("node:child_process").ExecFileSyncOptions} */
  const quiet = { stdio: ["ignore", "ignore", "inherit"] };
  execFileSync("cmake", ["-S", root, "-B", tree, "-DBUILD_TESTING=OFF",
    "-DCMAKE_BUILD_TYPE=Release"], quiet);
  execFileSync("cmake", ["--build", tree], quiet);
  return join(tree, "vask-rpg");
}

/**
 * Runs the native game on INPUT through a pipe; returns ms, or null.
 * @param {string} program
 * @param {Buffer<ArrayBuffer>} input
 */
function native(program, input) {
  const start = process.hrtime.bigint();
  const run = spawnSync(program, [], { input, maxBuffer: 1 << 30 });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return run.status === 0 ? ms : null;
}

/**
 * Runs the module through the page's host with PIECES all queued; returns
 * ms, or null.
 * @param {WebAssembly.Module} module
 * @param {Buffer[]} pieces
 */
async function hosted(module, pieces) {
  const host = createWasiHost(() => {});
  for (const piece of pieces) host.input(piece);
  host.endInput();
  const start = process.hrtime.bigint();
  const status = await host.run(module);
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return status === 0 ? ms : null;
}

/**
 * @param {Buffer} bytes
 * @param {number} size
 */
function cut(bytes, size) {
  const pieces = [];
  for (let at = 0; at < bytes.length; at += size) {
    pieces.push(bytes.subarray(at, at + size));
  }
  return pieces;
}

/**
 * @param {Buffer} bytes
 */
function lines(bytes) {
  const pieces = [];
  for (let at = 0; at < bytes.length;) {
    const end = bytes.indexOf(10, at) + 1 || bytes.length;
    pieces.push(bytes.subarray(at, end));
    at = end;
  }
  return pieces;
}

const rate = (/** @type {number} */ bytes, /** @type {number} */ ms) =>
  (bytes / ms / 1000).toFixed(1) + " MB/s";

/**
 * @param {string} label
 */
function failed(label) {
  figure(label, "failed", false, "the game must end with status 0");
}

/**
 * @param {string} game
 * @param {string} tree
 * @param {number} turns
 */
function idleTurns(game, tree, turns) {
  const input = Buffer.from("0\n".repeat(turns) + "2\nSam\n");
  /** @type {Array<[string, string, string[]]>} */
  const runs = [
    ["native game", game, []],
    ["through the page's host, under node", process.execPath,
     [join(root, "tools", "run-host.mjs"), "--piece=65536",
      join(tree, "vask-rpg.async.wasm")]],
  ];
  console.log(turns + " turns that change nothing, then a 2 and a name:");
  for (const [label, program, extra] of runs) {
    const start = process.hrtime.bigint();
    const run = spawnSync(program, extra, { input, maxBuffer: 1 << 30 });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (run.status !== 0) {
      failed(label);
      continue;
    }
    line(label + ", per turn", (ms * 1000 / turns).toFixed(2) + " us");
  }
}

/**
 * Input through the host, cut every way, against the native game through a
 * pipe: a 2, 1 MB of blank lines at the name prompt (which skips them), a
 * name.
 * @param {string} game
 * @param {string} tree
 */
async function inputRates(game, tree) {
  const module = await WebAssembly.compile(readFileSync(join(tree,
    "vask-rpg.async.wasm")));
  const input = Buffer.from("2\n" + (" ".repeat(79) + "\n").repeat(13108) +
                            "Sam\n");
  console.log("Input of " + (input.length / 1e6).toFixed(2) +
              " MB at the name prompt, in bytes per second:");
  const ms = native(game, input);
  if (ms === null) failed("native game, through a pipe");
  else line("native game, through a pipe", rate(input.length, ms));
  for (const [label, pieces] of /** @type {Array<[string, Buffer[]]>} */ ([
    ["1-byte pieces", cut(input, 1)], ["3-byte pieces", cut(input, 3)],
    ["a line a piece", lines(input)]])) {
    const hostMs = await hosted(module, pieces);
    if (hostMs === null) failed("through the host, " + label);
    else line("through the host, " + label, rate(input.length, hostMs));
  }
  // Linear: four times the lines take about four times as long.
  const blank = (/** @type {number} */ count) =>
    lines(Buffer.from("2\n" + "\n".repeat(count) + "Sam\n"));
  const small = await hosted(module, blank(100000));
  const large = await hosted(module, blank(400000));
  if (small === null || large === null) {
    failed("100K then 400K lines");
    return;
  }
  line("100K lines, a line a piece", small.toFixed(0) + " ms");
  line("400K lines, a line a piece", large.toFixed(0) + " ms");
  figure("400K / 100K lines", (large / small).toFixed(2), large / small <= 6,
         "at most 6: linear is 4");
}

/**
 * A page with xterm.js alone, at SIZE (cols, rows and fontSize), that
 * writes what it is given in slices of the page's paste, handing the page
 * back between them as the page does: the yardstick for a long paste.
 * @param {{ cols: number; rows: number; fontSize: number | undefined; }} size
 */
function writesYardstick(size) {
  return xtermPage("xterm-writes",
    "const t = new Terminal(" + JSON.stringify({ ...size, convertEol: true,
      scrollback: 100000 }) + ");t.open(document.getElementById('terminal'));" +
    "const c = new MessageChannel();" +
    "window.vaskWrite = (text) => new Promise((done) => {" +
    "  let at = 0;" +
    "  c.port1.onmessage = () => {" +
    "    t.write(text.slice(at, at += " + SLICE + "));" +
    "    if (at < text.length) c.port2.postMessage(0); else t.write('', done);" +
    "  };" +
    "  c.port2.postMessage(0);" +
    "});");
}

/**
 * The worst stall of the timers of xterm.js alone (the page PATH, a
 * writesYardstick) writing TEXT, with the CPU slowed CPU times.
 * @param {TestBrowser} browser
 * @param {string} path
 * @param {string} text
 * @param {number} cpu
 */
async function writeStall(browser, path, text, cpu) {
  const page = await browser.newPage();
  try {
    await page.goto(pathToFileURL(path).href);
    await slowDown(page, cpu);
    await page.evaluate((t) => { window.vaskText = t; }, text);
    await meterStalls(page);
    await page.evaluate(() => window.vaskWrite(window.vaskText));
    return await worstStall(page);
  } finally {
    await page.close();
  }
}

/**
 * The worst stall of the page's timers while the game takes DURING, pasted
 * at a prompt, and runs on to its end, once each piece of BEFORE has been
 * pasted and taken; with the CPU slowed CPU times, as a slow phone's.
 * @param {TestBrowser} browser
 * @param {string} path
 * @param {string} label
 * @param {string[]} before
 * @param {string} during
 */
async function pasteStall(browser, path, label, before, during, cpu = 1,
                          way = "paste") {
  const stall = await stallOf(browser, path, before, during, cpu, way);
  if (stall === null) {
    failed(label);
    return;
  }
  figure(label, stall.toFixed(0) + " ms", stall <= 100, "at most 100 ms");
}

/**
 * The worst stall of PASTESTALL's, or null if the game did not end.
 * @param {TestBrowser} browser
 * @param {string} path
 * @param {string[]} before
 * @param {string} during
 * @param {number} cpu
 */
async function stallOf(browser, path, before, during, cpu, way = "paste") {
  /** @type {Failures} */
  const failures = [];
  // Served, the clipboard open to it, for a paste through the clipboard.
  const page = await openPage(browser, path, failures,
                              way === "clipboard" ? { served: true,
                                                      clipboard: true } : {});
  try {
    await slowDown(page, cpu);
    // Each text is handed to the page before it is pasted, so that the
    // meter counts the page's own work, not the transfer; then given to the
    // field as a paste's event brings it (WAY "paste"), or as an input
    // method's commit does ("insert", CDP's, whose transfer the page then
    // counts too).
    const hand = (/** @type {string} */ text) => page.evaluate((t) => {
      window.vaskText = t;
    }, text);
    const cdp = await page.createCDPSession();
    // An input method's commit of the text, its line end the Enter key.
    const insert = async (/** @type {string} */ text) => {
      await cdp.send("Input.insertText", { text: text.replace(/\n$/, "") });
      if (text.endsWith("\n")) await page.keyboard.press("Enter");
    };
    // A paste as a person makes it: the text on the clipboard before the
    // meter starts, then Ctrl+V, the browser reading it as the commit of
    // an input method brings it.
    const clipboard = async () => {
      await page.evaluate(() => navigator.clipboard.writeText(window.vaskText));
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyV");
      await page.keyboard.up("Control");
    };
    const paste = (/** @type {string} */ text) =>
      way === "clipboard" ? clipboard()
      : way === "insert" && !text.startsWith("\x15")
      ? insert(text) : page.evaluate(() => {
      const field = document.getElementById("line");
      // A text that starts with Ctrl-U starts with the key pressed.
      if (window.vaskText.startsWith("\x15")) {
        field.dispatchEvent(new KeyboardEvent("keydown", { key: "u",
          code: "KeyU", ctrlKey: true, bubbles: true, cancelable: true }));
        window.vaskText = window.vaskText.slice(1);
      }
      const data = new DataTransfer();
      data.setData("text/plain", window.vaskText);
      field.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data,
        bubbles: true, cancelable: true }));
    });
    await waitGame(page);
    for (const text of before) {
      await hand(text);
      await paste(text);
      await waitGame(page, 120000);
    }
    await hand(during);
    await meterStalls(page);
    await paste(during);
    if (!(await waitEnd(page, 120000)) || failures.length) {
      return null;
    }
    return await worstStall(page);
  } finally {
    await page.close();
  }
}

/**
 * The 5 MB NAME pasted at CPU x4, ROUNDS times, each time beside xterm.js
 * alone writing what the page does then (the name echoed, then written
 * back): one run's worst stall hangs on how the browser orders two frames
 * and the tasks between them, and xterm.js's own frames take most of it.
 * @param {TestBrowser} browser
 * @param {string} path
 * @param {string} name
 * @param {number} rounds
 */
async function slowPasteStalls(browser, path, name, rounds) {
  const size = await geometry(browser, path);
  const yardstick = writesYardstick(size);
  const stalls = [];
  const alone = [];
  for (let n = 0; n < rounds; n++) {
    stalls.push(await stallOf(browser, path, ["2\n"], name + "\n", 4));
    alone.push(await writeStall(browser, yardstick, name + "\n" +
                                TEXTS.thanks + name + "\n", 4));
  }
  if (stalls.includes(null)) {
    failed("a 5 MB name pasted at CPU x4");
    return;
  }
  const ended = /** @type {number[]} */ (stalls);
  const show = (/** @type {number[]} */ xs) => "median " +
    median(xs).toFixed(0) + ", worst " + Math.max(...xs).toFixed(0) + " ms";
  line("xterm.js alone writing it, CPU x4, " + rounds + " runs", show(alone));
  figure("the same, at CPU x4, " + rounds + " runs", show(ended),
         median(ended) <= 100, "median at most 100 ms");
}

async function main() {
  mkdirSync(build, { recursive: true });
  console.log("Date:     " + new Date().toISOString().slice(0, 16));
  /** @type {Record<string, string>} */
  const trees = args.opening ? { "-Oz": buildPage("-Oz") }
    : { "-Oz": buildPage("-Oz"), "-O2": buildPage("-O2") };
  console.log("\nSizes, the game compiled and asyncified at each level:");
  for (const [level, tree] of Object.entries(trees)) {
    line("module " + level + ", as clang makes it", kib(join(tree,
      "vask-rpg.wasm")));
    line("module " + level + ", asyncified by wasm-opt", kib(join(tree,
      "vask-rpg.async.wasm")));
    const page = pageOf(tree);
    figure("page " + level, kib(page), statSync(page).size <= 1 << 20,
           "at most 1 MiB");
  }
  const chosen = trees["-Oz"];
  const opening = TEXTS.intro + turn(RULES.baddude_hp);
  const browser = await launchBrowser("chromium",
                                      { executablePath: args.chromium });
  try {
    const opens = Number(args.opens);
    const levels = Object.keys(trees);
    const games = levels.map((level) => pageOf(trees[level]));
    for (const [size, view] of SIZES) {
      const yard = yardstickPage(opening, await geometry(browser,
        pageOf(chosen), view), size.split(" ")[0]);
      const pages = [yard].concat(games);
      await timeToPrompt(browser, pages, 3, view); // warm up
      for (const cpu of [1, 4]) {
        console.log("\nOpening the page to the first prompt on screen, " +
                    size + ", CPU x" + cpu + ", median of " + opens + ":");
        const [stick, ...times] = await timeToPrompt(browser, pages, opens,
                                                     view, cpu);
        line("xterm.js alone at the page's size", stick + " ms");
        for (const [at, level] of levels.entries()) {
          line("the game's page, " + level, times[at] + " ms");
          figure("game / xterm.js alone, " + level,
                 (times[at] / stick).toFixed(2), times[at] <= 1.3 * stick,
                 "at most 1.3");
        }
      }
    }
    if (!args.opening) await othersInPage(browser, chosen, opening);
  } finally {
    await browser.close();
  }
  if (!args.opening) {
    const game = buildNative();
    console.log();
    idleTurns(game, chosen, Number(args.turns));
    console.log();
    await inputRates(game, chosen);
  }
  console.log("\n" + (verdicts.every(Boolean) ? "All figures met."
    : "Some figures are not met."));
  process.exitCode = verdicts.every(Boolean) ? 0 : 1;
}

/**
 * The echo and the long pastes, in the page of the tree CHOSEN.
 * @param {TestBrowser} browser
 * @param {string} chosen
 * @param {string} opening
 */
async function othersInPage(browser, chosen, opening) {
  const echoes = [echoYardstick(opening), pageOf(chosen)];
  for (const cpu of [1, 4]) {
    console.log("\nA key to its character on screen, CPU x" + cpu +
                ", median of 20:");
    const [stick, game] = await echoTime(browser, echoes, 20, cpu);
    line("xterm.js echoing its own input", stick.frames + " frames, " +
         stick.ms.toFixed(1) + " ms");
    line("the game's page, -Oz", game.frames + " frames, " +
         game.ms.toFixed(1) + " ms");
    figure("page / xterm.js echoing, in frames",
           (game.frames / stick.frames).toFixed(2),
           game.frames <= 1.2 * stick.frames, "at most 1.2");
  }
  console.log("\nLong pastes, in the -Oz page:");
  const name = "n".repeat(5 * 1024 * 1024);
  await pasteStall(browser, pageOf(chosen),
                   "worst timer stall, a 5 MB name pasted", ["2\n"],
                   name + "\n");
  await pasteStall(browser, pageOf(chosen),
                   "worst timer stall, a 5 MB name from an input method",
                   ["2\n"], name + "\n", 1, "insert");
  await pasteStall(browser, pageOf(chosen),
                   "the same, at CPU x4", ["2\n"], name + "\n", 4,
                   "insert");
  // The yardstick for the input method's: a paste that brings its text
  // in as the commit does (the browser's own reading counts in it).
  const pasted = await stallOf(browser, pageOf(chosen), ["2\n"],
                               name + "\n", 4, "clipboard");
  line("pasted through the clipboard, at CPU x4",
       pasted === null ? "failed" : pasted.toFixed(0) + " ms");
  await slowPasteStalls(browser, pageOf(chosen), name, Number(args.rounds));
  await pasteStall(browser, pageOf(chosen),
                   "worst timer stall, 50,000 idle turns pasted", [],
                   "0\n".repeat(50000) + "2\nSam\n");
  await pasteStall(browser, pageOf(chosen),
                   "worst timer stall, Ctrl-U after a 5 MB paste",
                   ["2\n", name], "\x15Sam\n");
}

await main();
