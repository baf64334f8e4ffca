// Finds and starts the browser engines the page's tests, its benchmark and
// its screenshot use: Chromium and Firefox through puppeteer-core (CDP and
// WebDriver BiDi), WebKit (WebKitGTK's MiniBrowser, the engine of every
// browser on an iPhone) through its WebDriver, by selenium-webdriver, under
// a virtual X display.
// Their background traffic is off, since the machine may have no network;
// root needs Chromium's --no-sandbox, which turns the sandbox off, so only
// root gets it.
import { spawn } from "node:child_process";
import { accessSync, constants, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";
import { Capabilities, Key, WebDriver } from "selenium-webdriver";
import { HttpClient, Executor as HttpExecutor }
  from "selenium-webdriver/http/index.js";

/** @type {Record<Engine, [string, string[]]>} */
const PROGRAMS = {
  chromium: ["CHROMIUM", ["chromium", "chromium-browser", "google-chrome"]],
  firefox: ["FIREFOX", ["firefox-esr", "firefox"]],
  webkit: ["WEBKIT_WEBDRIVER", ["WebKitWebDriver"]],
};
const MINIBROWSER = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
  "/usr/libexec/webkit2gtk-4.1/MiniBrowser"];
export const NEEDS = {
  chromium: "needs Chromium",
  firefox: "needs Firefox",
  webkit: "needs WebKitGTK's WebDriver and Xvfb",
};

/**
 * @param {import("fs").PathLike} path
 */
function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

/**
 * @param {string} name
 */
function onPath(name) {
  return (process.env.PATH || "").split(delimiter)
    .map((dir) => join(dir, name)).find(executable) ?? null;
}

/**
 * Returns ENGINE's program ($CHROMIUM, $FIREFOX or $WEBKIT_WEBDRIVER, else
 * the first of its names on the PATH), or null where it cannot run here.
 * @param {Engine} engine
 */
export function findBrowser(engine = "chromium") {
  const [variable, names] = PROGRAMS[engine];
  const found = process.env[variable] ||
    names.map(onPath).find((path) => path) || null;
  if (engine === "webkit" &&
      (!onPath("Xvfb") || !MINIBROWSER.some(executable))) {
    return null;
  }
  return found;
}

// Starts ENGINE headless (its program found by findBrowser unless given);
// returns an object with newPage() and close(), the page having the part of
// puppeteer's Page that the tests use. OPTIONS go on to puppeteer.
/**
 * @param {Engine} [engine]
 * @param {{ executablePath?: string | null, [option: string]: any }} [given]
 * @returns {Promise<TestBrowser>}
 */
export async function launchBrowser(engine = "chromium", given = {}) {
  let { executablePath, ...options } = given;
  executablePath ??= findBrowser(engine) ?? undefined;
  if (engine === "webkit") {
    if (!executablePath) throw new Error("WebKit " + NEEDS.webkit);
    return launchWebKit(executablePath);
  }
  if (engine === "firefox") {
    return puppeteer.launch({ browser: "firefox", protocol: "webDriverBiDi",
      executablePath, headless: true, ...options });
  }
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update",
      "--disable-sync"].concat(process.getuid?.() === 0 ? ["--no-sandbox"]
      : []),
    ...options,
  });
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = /** @type {import("node:net").AddressInfo} */ (
        server.address());
      server.close(() => resolve(port));
    });
  });
}

const pause = (/** @type {number} */ ms) =>
  new Promise((resolve) => setTimeout(resolve, ms));

// selenium-webdriver's keys for puppeteer's key names.
const SELENIUM_KEYS = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE,
  Tab: Key.TAB, Control: Key.CONTROL, Shift: Key.SHIFT, Escape: Key.ESCAPE,
  PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, End: Key.END, Home: Key.HOME,
  ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP,
  ArrowRight: Key.ARROW_RIGHT, ArrowDown: Key.ARROW_DOWN,
  Delete: Key.DELETE, F2: Key.F2 };
/** @type {(name: string) => string} */
const keyOf = (name) => SELENIUM_KEYS[
  /** @type {keyof typeof SELENIUM_KEYS} */ (name)] ??
  (name.startsWith("Key") ? name.slice(3).toLowerCase() : name);

// Starts an Xvfb display that Xvfb itself picks among the free ones, so
// that browsers started side by side never share one; returns [the
// process, ":N"].
/** @returns {Promise<[import("node:child_process").ChildProcess, string]>} */
function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0",
    "1280x1024x24", "-nolisten", "tcp"],
  { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    let said = "";
    xvfb.stdio[3]?.on("data", (data) => {
      said += data;
      if (said.includes("\n")) resolve([xvfb, ":" + said.trim()]);
    });
    xvfb.on("exit", () => reject(new Error("Xvfb did not start")));
  });
}

/**
 * Starts WebKitWebDriver on a free port in DISPLAY; returns [the process,
 * its address]. It cannot pick a port itself: one found free may be taken
 * before the driver binds it, so the driver must be seen to answer as a
 * WebDriver on it, or it is started again on another.
 * @returns {Promise<[import("node:child_process").ChildProcess, string]>}
 * @param {string} driverPath
 * @param {string} display
 */
async function startDriver(driverPath, display) {
  for (let tries = 0; ; tries++) {
    const port = await freePort();
    const driver = spawn(driverPath, ["--port=" + port], { stdio: "ignore",
      env: { ...process.env, DISPLAY: display } });
    let exited = false;
    driver.on("exit", () => { exited = true; });
    const base = "http://127.0.0.1:" + port;
    for (let wait = 0; !exited && wait < 100; wait++) {
      const status = await fetch(base + "/status", {
        signal: AbortSignal.timeout(COMMAND_MS) }).then((r) => r.json())
        .catch(() => null);
      if (status?.value && "ready" in status.value) return [driver, base];
      await pause(100);
    }
    driver.kill();
    if (tries >= 4) throw new Error("WebKitWebDriver did not start");
  }
}

// A WebDriver command that has not answered in this long never will.
const COMMAND_MS = 30000;

// The script that runs FN in the page and answers with its result, the
// page's errors and the resources it asked for since it was opened.
const IN_PAGE = "const done = arguments[arguments.length - 1];" +
  "Promise.resolve((FN)(...Array.from(arguments).slice(0, -1)))" +
  ".then((v) => done({ v, e: window.vaskErrors || [], " +
  "r: performance.getEntriesByType('resource').map((x) => x.name) }), " +
  "(e) => done({ x: String(e) }));";

/**
 * WebKit through WebKitWebDriver, in an Xvfb display of its own, driven
 * by selenium-webdriver; the page it returns has the part of puppeteer's
 * Page that the tests use.
 * @param {string} driverPath
 */
async function launchWebKit(driverPath) {
  const [xvfb, display] = await startXvfb();
  const [server, base] = await startDriver(driverPath, display);
  const capabilities = new Capabilities({ "webkitgtk:browserOptions": {
    binary: MINIBROWSER.find(executable), args: ["--automation"] } });
  /** @type {WebDriver | null} */
  let session = null;
  // The browser may not take a session the moment its driver answers.
  for (let tries = 0; !session; tries++) {
    try {
      session = await WebDriver.createSession(
        new HttpExecutor(new HttpClient(base)), capabilities);
    } catch (error) {
      if (tries > 50) throw error;
      await pause(100);
    }
  }
  const driver = session;
  await driver.manage().setTimeouts({ script: COMMAND_MS });
  /** @type {Record<string, Array<(event: any) => void>>} */
  const handlers = { pageerror: [], console: [], request: [] };
  /** @type {Array<[Function, unknown[]]>} */
  const onLoad = [];
  const seen = new Set();

  /**
   * FN run in the page with ARGS, as puppeteer's evaluate does.
   * @param {Function} fn
   * @param {unknown[]} args
   */
  async function evaluate(fn, ...args) {
    const value = await driver.executeAsyncScript(
      IN_PAGE.replace("FN", fn.toString()), ...args);
    if (value.x) throw new Error(value.x);
    for (const message of value.e.splice(0)) {
      if (seen.has("e" + message)) continue;
      seen.add("e" + message);
      handlers.pageerror.forEach((h) => h(new Error(message)));
    }
    for (const url of value.r) {
      if (seen.has("r" + url)) continue;
      seen.add("r" + url);
      handlers.request.forEach((h) => h({ url: () => url }));
    }
    return value.v;
  }
  const keys = (/** @type {Array<[boolean, string]>} */ list) => {
    const actions = driver.actions();
    for (const [down, key] of list) {
      if (down) actions.keyDown(key);
      else actions.keyUp(key);
    }
    return actions.perform();
  };
  const page = {
    on: (/** @type {string} */ event,
         /** @type {(event: any) => void} */ handler) =>
      handlers[event]?.push(handler),
    // Run once the page has loaded, the nearest WebDriver comes to it.
    evaluateOnNewDocument: async (/** @type {Function} */ fn,
      /** @type {unknown[]} */ ...args) => onLoad.push([fn, args]),
    setViewport: (/** @type {{ width: number, height: number }} */
      { width, height }) =>
      driver.manage().window().setRect({ width, height }),
    goto: async (/** @type {string} */ url) => {
      await driver.get(url);
      // The navigation's answer can come before the page takes scripts.
      await driver.wait(async () => (await driver.executeScript(
        "return document.readyState").catch(() => null)) === "complete",
      COMMAND_MS);
      await evaluate(() => {
        window.vaskErrors = [];
        window.addEventListener("error", (e) => window.vaskErrors.push(
          e.message));
      });
      for (const [fn, args] of onLoad) await evaluate(fn, ...args);
    },
    evaluate,
    // The window selected again, as a person clicking on it does.
    bringToFront: async () => driver.switchTo().window(
      await driver.getWindowHandle()),
    // One page for the session: the next goto makes it fresh.
    close: async () => {},
    click: (/** @type {string} */ selector) => evaluate((
      /** @type {string} */ selector) => /** @type {HTMLElement} */ (
      document.querySelector(selector)).click(), selector),
    // The window's content as a PNG, at PATH.
    screenshot: async (/** @type {{ path: string }} */ { path }) =>
      writeFileSync(path, Buffer.from(
      await driver.takeScreenshot(), "base64")),
    keyboard: {
      type: (/** @type {string} */ text) => keys([...text].flatMap((ch) =>
        /** @type {Array<[boolean, string]>} */ ([[true, ch], [false, ch]]))),
      press: (/** @type {string} */ name) =>
        keys([[true, keyOf(name)], [false, keyOf(name)]]),
      down: (/** @type {string} */ name) => keys([[true, keyOf(name)]]),
      up: (/** @type {string} */ name) => keys([[false, keyOf(name)]]),
    },
  };
  // The part of puppeteer's Page the tests use.
  const testPage = /** @type {TestPage} */ (/** @type {unknown} */ (page));
  return {
    newPage: async () => testPage,
    close: async () => {
      await driver.quit().catch(() => {});
      server.kill();
      xvfb.kill();
    },
  };
}
