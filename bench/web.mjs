#!/usr/bin/env node
// Measures the web page (run from the top of the repository, after npm ci):
//   node bench/web.mjs [--chromium PATH] [--opens N] [--turns N]
//
// It builds the page twice into build/bench-web (the game compiled -Oz and
// -O2, each asyncified at the same level) and reports: the module's size
// before and after wasm-opt and the page's size for each; the time from
// opening the page in headless Chromium to the first prompt on screen,
// against a page that only opens xterm.js and writes the same opening text;
// and idle turns through the page's WASI host under node against the native
// game. Figures the page must reach carry PASS or FAIL, and the script exits
// with status 1 if any fails.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync }
  from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { launchChromium } from "../web/chromium.mjs";

const root = dirname(dirname(fileURLToPath(import.meta.url)));
const build = join(root, "build", "bench-web");
const { values: args } = parseArgs({
  options: {
    chromium: { type: "string", default: "/usr/bin/chromium" },
    opens: { type: "string", default: "30" },
    turns: { type: "string", default: "100000" },
  },
});
const verdicts = [];

function figure(label, value, ok, limit) {
  verdicts.push(ok);
  console.log("  " + label.padEnd(44) + " " + String(value).padEnd(22) +
              " " + (ok ? "PASS" : "FAIL") + "  (" + limit + ")");
}

function line(label, value) {
  console.log("  " + label.padEnd(44) + " " + value);
}

const kib = (path) => (statSync(path).size / 1024).toFixed(1) + " KiB";
const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

// Builds the page with the game compiled at LEVEL; returns its tree.
function buildPage(level) {
  const tree = join(build, level.slice(1));
  const quiet = { stdio: ["ignore", "ignore", "inherit"] };
  execFileSync("cmake", ["-S", root, "-B", tree, "--toolchain",
    join(root, "cmake", "wasi.cmake"), "-DBUILD_TESTING=OFF",
    "-DCMAKE_BUILD_TYPE=MinSizeRel",
    "-DCMAKE_CXX_FLAGS_MINSIZEREL=" + level + " -DNDEBUG",
    "-DVASK_WASM_OPT_LEVEL=" + level], quiet);
  execFileSync("cmake", ["--build", tree], quiet);
  return tree;
}

// The page a build made, whatever its version.
function pageOf(tree) {
  const dir = join(tree, "packages");
  return join(dir, readdirSync(dir).find((name) => name.endsWith(".html")));
}

// A page that only opens xterm.js and writes the game's opening text.
function yardstickPage(opening) {
  const xterm = join(root, "node_modules", "@xterm", "xterm");
  const page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>" +
    readFileSync(join(xterm, "css", "xterm.css"), "utf8") + "</style></head>" +
    "<body><div id=\"terminal\"></div><script>" +
    readFileSync(join(xterm, "lib", "xterm.js"), "utf8") + "</script><script>" +
    "const t = new Terminal({cols: 80, rows: 24, convertEol: true});" +
    "t.open(document.getElementById('terminal'));" +
    "t.write(" + JSON.stringify(opening) + ");</script></body></html>";
  const path = join(build, "xterm-only.html");
  writeFileSync(path, page);
  return path;
}

// Returns the median time, in ms, from opening PATH to the first prompt
// drawn on screen.
async function timeToPrompt(browser, path, opens) {
  const times = [];
  for (let n = 0; n < opens; n++) {
    const page = await browser.newPage();
    const start = Date.now();
    await page.goto(pathToFileURL(path).href, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => {
      const rows = document.querySelector(".xterm-rows");
      return rows && rows.textContent.includes("type 2 to do nothing:");
    }, { polling: "raf" });
    times.push(Date.now() - start);
    await page.close();
  }
  return median(times);
}

function idleTurns(tree, turns) {
  const input = Buffer.from("0\n".repeat(turns) + "2\nSam\n");
  const runs = [
    ["native game", join(root, "build", "bench", "static", "vask-rpg"), []],
    ["through the page's host, under node", join(root, "web", "run-host.mjs"),
     ["--piece=65536", join(tree, "vask-rpg.async.wasm")]],
  ];
  console.log(turns + " turns that change nothing, then a 2 and a name:");
  for (const [label, program, extra] of runs) {
    const start = process.hrtime.bigint();
    const run = spawnSync(program, extra, { input, maxBuffer: 1 << 30 });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (run.status !== 0) {
      line(label, "failed (status " + run.status + ")");
      continue;
    }
    line(label + ", per turn", (ms * 1000 / turns).toFixed(2) + " us");
  }
}

async function main() {
  mkdirSync(build, { recursive: true });
  console.log("Date:     " + new Date().toISOString().slice(0, 16));
  const trees = { "-Oz": buildPage("-Oz"), "-O2": buildPage("-O2") };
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
  const transcript = readFileSync(join(root, "tests", "cases",
    "three-kicks.out"), "latin1");
  const prompt = "type 2 to do nothing: ";
  const opening = transcript.slice(0, transcript.indexOf(prompt) +
                                   prompt.length);
  const browser = await launchChromium(args.chromium);
  try {
    const opens = Number(args.opens);
    const yard = yardstickPage(opening);
    await timeToPrompt(browser, yard, 3); // warm up
    console.log("\nOpening the page to the first prompt on screen, median of " +
                opens + ":");
    const stick = await timeToPrompt(browser, yard, opens);
    line("xterm.js writing the opening text", stick + " ms");
    for (const [level, tree] of Object.entries(trees)) {
      const game = await timeToPrompt(browser, pageOf(tree), opens);
      line("the game's page, " + level, game + " ms");
      figure("game / xterm.js alone, " + level, (game / stick).toFixed(2),
             game <= 1.5 * stick, "at most 1.5");
    }
  } finally {
    await browser.close();
  }
  console.log();
  idleTurns(chosen, Number(args.turns));
  console.log("\n" + (verdicts.every(Boolean) ? "All figures met."
    : "Some figures are not met."));
  process.exitCode = verdicts.every(Boolean) ? 0 : 1;
}

await main();
