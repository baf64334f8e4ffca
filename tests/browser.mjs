#!/usr/bin/env node
// Plays the web page in a headless browser engine (Chromium, Firefox or
// WebKit), opened from a file, in one of two ways. No page error, no console
// error and no request but the page's own may happen in either.
//
//   browser.mjs --page vask-rpg.html --remote [--served]
//   browser.mjs --page vask-rpg.html [--engine E] [--view V | --views V,W]
//               NAME[@VIEW]...
//   browser.mjs --list
//
// With --remote it opens the page (from a local web server with --served)
// and takes moves from the terminal runner, tests/page_screens.py (see
// scenarios/remote.mjs). Each NAME is one of the page's own scenarios,
// which have no terminal's screen to compare (each file of scenarios/ holds
// those of one behaviour, and says where each runs), played a fresh page each, a
// few at once (in Chromium, each in a context of its own; in Firefox and
// WebKit, each in a browser of its own). --list prints
// ENGINE/TEST/NAME for each, TEST being the CTest test that plays it.
import { appendFileSync, readdirSync } from "node:fs";
import { parseArgs } from "node:util";
import { NEEDS, findBrowser, launchBrowser } from "../tools/browsers.mjs";
import { openPage } from "../tools/page-driver.mjs";
import { remote } from "./scenarios/remote.mjs";

// Pages open at once in a test; in Firefox one, its browser being a test's
// heaviest part: its scenarios run side by side as several tests instead.
/** @type {Record<Engine, number>} */
const PAGES_AT_ONCE = { chromium: 3, firefox: 1, webkit: 3 };
// The files of scenarios, found in scenarios/: each that has SCENARIOS, by
// its name. A file may say FIREFOX_TEST, the file whose Firefox test its
// own few scenarios join.
const folder = new URL("./scenarios/", import.meta.url);
/**
 * @type {Record<string, { SCENARIOS: Record<string, Scenario>,
 *   WHERE?: Record<string, Where>, FIREFOX_TEST?: string }>}
 */
const FILES = {};
for (const name of readdirSync(folder).filter((f) => f.endsWith(".mjs"))
  .sort()) {
  const file = await import(new URL(name, folder).href);
  if (file.SCENARIOS) FILES[name.replace(/[.]mjs$/, "")] = file;
}
// Every scenario, and where it runs: {engines, view, served, slowLoad,
// noWasm, scriptsOff, axe, bySize, slow, alone}, by its name.
/** @type {Record<string, Scenario>} */
const SCENARIOS = Object.assign({}, ...Object.values(FILES)
  .map((f) => f.SCENARIOS));
/** @type {Record<string, Where>} */
const WHERE = Object.assign({}, ...Object.values(FILES).map((f) => f.WHERE));

const { values: args, positionals } = parseArgs({
  options: {
    page: { type: "string" },
    remote: { type: "boolean" },
    served: { type: "boolean" },
    view: { type: "string" },
    views: { type: "string" },
    engine: { type: "string", default: "chromium" },
    list: { type: "boolean" },
    scrollbars: { type: "boolean" },
  },
  allowPositionals: true,
});
const scenario = positionals.join(", ");

/**
 * @param {string[]} lines
 */
function fail(lines) {
  console.log("FAIL: browser scenario " + scenario);
  for (const line of lines) {
    console.log(line);
  }
  process.exit(1);
}

/**
 * Reports the scenario skipped (CTest's code 77, a failure where every
 * test must run), and why, to the log CTest prints after the tests.
 * @param {string} reason
 */
function skip(reason) {
  console.log("skipped: " + reason);
  if (process.env.VASK_SKIP_LOG) {
    appendFileSync(process.env.VASK_SKIP_LOG,
                   (process.env.VASK_TEST_NAME ?? "?") + ": " + reason + "\n");
  }
  process.exit(77);
}

/**
 * Opens the page in a new tab of BROWSER, as openPage does; OPTIONS also:
 * slowLoad, the module held back until the scenario calls
 * window.vaskLetLoad() (window.vaskCompiled then tells when it has come);
 * noWasm, a browser without WebAssembly.
 * @param {TestBrowser} browser
 * @param {Failures} failures
 * @param {Where} [options]
 */
function open(browser, failures, options = {}) {
  /** @type {[Function] | undefined} */
  let before;
  if (options.slowLoad) {
    before = [() => {
      let letLoad = () => {};
      const allowed = new Promise((resolve) => {
        letLoad = () => resolve(undefined);
      });
      window.vaskLetLoad = letLoad;
      // Either way of compiling waits for the scenario.
      const held = /** @type {Record<string, Function>} */ (
        /** @type {unknown} */ (WebAssembly));
      for (const name of ["compile", "compileStreaming"]) {
        const compile = held[name];
        held[name] = (/** @type {unknown} */ bytes) => {
          window.vaskCompiled = allowed.then(() => compile(bytes));
          return window.vaskCompiled;
        };
      }
    }];
  } else if (options.noWasm) {
    before = [() => {
      delete (/** @type {{ WebAssembly?: unknown }} */ (window)).WebAssembly;
    }];
  }
  return openPage(browser, String(args.page), failures,
                  { ...options, before });
}

/**
 * The test that plays the scenario NAME of FILE in ENGINE, each a fresh
 * page: in Chromium, which starts in a third of a second, a test a file
 * (a behaviour); in WebKit, one for all its few; in Firefox (3.5 s to start
 * and close, one page at a time), a test a file but where the file joins
 * another's (FIREFOX_TEST), and one of its own for a scenario that says
 * so (WHERE's alone), so that each stays under 10 s.
 * @param {Engine} engine
 * @param {string} file
 * @param {string} name
 */
function testOf(engine, file, name) {
  if (engine === "webkit") return "scenarios";
  if (engine !== "firefox") return file;
  return WHERE[name]?.alone ? name : FILES[file].FIREFOX_TEST ?? file;
}

async function main() {
  if (args.list) {
    // ENGINE/TEST/NAME, one for each engine a scenario runs in.
    console.log(Object.entries(FILES).flatMap(([file, { SCENARIOS: own }]) =>
      Object.keys(own).filter((name) => !WHERE[name]?.bySize)
        .flatMap((name) => (WHERE[name]?.engines ?? ["chromium"])
          .map((e) => e + "/" + testOf(e, file, name) + "/" + name)))
      .join(";"));
    return;
  }
  if (args.remote) {
    await remote(args, open);
    return;
  }
  // Each scenario named, in each window of --views (a page each), or the
  // one of --view, or the scenario's own; NAME@VIEW, in the window VIEW.
  const unknown = positionals.filter((name) => !SCENARIOS[name.split("@")[0]]);
  if (!positionals.length || unknown.length) {
    fail(["no such scenario of the page's own: " + unknown.join(", ")]);
  }
  /** @type {Failures} */
  const failures = [];
  const engine = /** @type {Engine} */ (args.engine);
  if (!findBrowser(engine)) skip(NEEDS[engine]);
  // In Chromium, a few scenarios at once, each in a context (and so a
  // window, with the focus) of its own: most of a scenario's time is spent
  // waiting on the page. Those that open the clipboard to the page play one
  // at a time, in a browser of their own: a browser has one clipboard for
  // all its pages. Firefox hides all tabs but one and WebKit's driver has
  // one page, so there each of the few is a browser of its own (each with
  // a clipboard of its own).
  const clipboardOf = (/** @type {Where} */ where) =>
    where.clipboard ?? where.served;
  const plays = positionals.flatMap((named) => {
    const [name, at] = named.split("@");
    const views = at ? [at] : args.views?.split(",") ??
      [args.view ?? WHERE[name]?.view];
    return views.map((view) => ({ name, view, label: [
      positionals.length > 1 ? named : "", views.length > 1 ? view : ""]
      .filter(Boolean).join(", ") }));
  });
  const apart = engine === "chromium";
  const lanes = [];
  const clipboard = plays.filter((p) => apart && clipboardOf(WHERE[p.name] ??
                                                              {}));
  // The slowest first (WHERE's slow), so that none is left to play alone
  // at the end.
  const rest = plays.filter((p) => !clipboard.includes(p))
    .sort((a, b) => Number(!!WHERE[b.name]?.slow) -
                    Number(!!WHERE[a.name]?.slow));
  if (clipboard.length) lanes.push({ plays: clipboard, own: true });
  for (let n = 0; n < Math.min(PAGES_AT_ONCE[engine], rest.length); n++) {
    lanes.push({ plays: rest, own: !apart });
  }
  /** @type {Map<typeof plays[number], Failures>} */
  const seenBy = new Map(plays.map((p) => [p, []]));
  /** @type {Promise<TestBrowser>[]} */
  const browsers = [];
  // Scroll bars that take room, as on a desktop (headless Chromium hides
  // them unless told).
  const launch = () => {
    const started = launchBrowser(engine, args.scrollbars && engine ===
      "chromium" ? { ignoreDefaultArgs: ["--hide-scrollbars"] } : {});
    browsers.push(started);
    return started;
  };
  const shared = rest.length && apart ? launch() : null;
  /** @param {{ plays: typeof plays, own: boolean }} lane */
  async function lane({ plays: queue, own }) {
    const browser = own ? await launch() : /** @type {TestBrowser} */ (
      await shared);
    for (let play = queue.shift(); play; play = queue.shift()) {
      const { name, view } = play;
      const seen = /** @type {Failures} */ (seenBy.get(play));
      const where = WHERE[name] ?? {};
      // In Chromium, a context of the browser: a page opens in it alike.
      const context = own ? browser : /** @type {TestBrowser} */ (
        /** @type {unknown} */ (await /** @type {import("puppeteer-core")
          .Browser} */ (/** @type {unknown} */ (browser))
          .createBrowserContext()));
      // WebKit's driver has one page a browser, which keeps the window the
      // last scenario left it (a phone's, say): each gets its own, or a
      // desktop's.
      const page = await open(context, seen, {
        ...where,
        view: view ?? (engine === "webkit" ? "desktop" : undefined),
        clipboard: clipboardOf(where),
      });
      // As a person would, where the engine gives the page no focus of
      // its own.
      if (engine === "firefox") {
        await page.click("#terminal");
      }
      // A page unlike the one the scenario expects ends it with a failure
      // that says where, not with a crash.
      await SCENARIOS[name](page, seen, engine).catch((error) => {
        seen.push("the scenario stopped: " + error.message);
      });
      await (own ? page : context).close();
    }
  }
  try {
    await Promise.all(lanes.filter((l) => l.plays.length).map(lane));
  } finally {
    await Promise.all(browsers.map(async (b) => (await b).close()));
  }
  for (const play of plays) {
    failures.push(...(seenBy.get(play) ?? []).map((f) => play.label
      ? play.label + ": " + f : f));
  }
  if (failures.length) fail(failures);
}

await main();
