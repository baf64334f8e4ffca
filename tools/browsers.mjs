// Finds and starts the browser engines the page's tests, its benchmark and
// its screenshot use: Chromium and Firefox through puppeteer-core (CDP and
// WebDriver BiDi), WebKit (WebKitGTK's MiniBrowser, the engine of every
// browser on an iPhone) through its WebDriver under a virtual X display.
// Their background traffic is off, since the machine may have no network;
// root needs Chromium's --no-sandbox, which turns the sandbox off, so only
// root gets it.
import { spawn } from "node:child_process";
import { accessSync, constants, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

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

function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

function onPath(name) {
  return (process.env.PATH || "").split(delimiter)
    .map((dir) => join(dir, name)).find(executable) ?? null;
}

// Returns ENGINE's program ($CHROMIUM, $FIREFOX or $WEBKIT_WEBDRIVER, else
// the first of its names on the PATH), or null where it cannot run here.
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
/** @param {{ executablePath?: string, [option: string]: any }} [given] */
export function launchBrowser(engine = "chromium", given = {}) {
  let { executablePath, ...options } = given;
  executablePath ??= findBrowser(engine);
  if (engine === "webkit") {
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

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The WebDriver keys for puppeteer's key names.
const WEBDRIVER_KEYS = { Enter: "\uE007", Backspace: "\uE003", Tab: "\uE004",
  Control: "\uE009", Shift: "\uE008", Escape: "\uE00C", PageUp: "\uE00E",
  PageDown: "\uE00F", End: "\uE010", Home: "\uE011", ArrowLeft: "\uE012",
  ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  Delete: "\uE017", F2: "\uE032" };
const keyOf = (name) => WEBDRIVER_KEYS[name] ??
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
    xvfb.stdio[3].on("data", (data) => {
      said += data;
      if (said.includes("\n")) resolve([xvfb, ":" + said.trim()]);
    });
    xvfb.on("exit", () => reject(new Error("Xvfb did not start")));
  });
}

// Starts WebKitWebDriver on a free port in DISPLAY; returns [the process,
// its address]. It cannot pick a port itself: one found free may be taken
// before the driver binds it, so the driver must be seen to answer as a
// WebDriver on it, or it is started again on another.
/** @returns {Promise<[import("node:child_process").ChildProcess, string]>} */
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

// WebKit through WebKitWebDriver, in an Xvfb display of its own.
async function launchWebKit(driverPath) {
  const [xvfb, display] = await startXvfb();
  const [driver, base] = await startDriver(driverPath, display);
  async function call(method, path, body) {
    const response = await fetch(base + path, { method,
      signal: AbortSignal.timeout(COMMAND_MS),
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const { value } = await response.json();
    if (value && value.error) {
      throw new Error("WebDriver " + path + ": " + value.error + ": " +
                      value.message);
    }
    return value;
  }
  let session = null;
  for (let tries = 0; !session; tries++) {
    try {
      session = await call("POST", "/session", { capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": {
          binary: MINIBROWSER.find(executable), args: ["--automation"] } } } });
    } catch (error) {
      if (tries > 50) throw error;
      await pause(100);
    }
  }
  const at = "/session/" + session.sessionId;
  const handlers = { pageerror: [], console: [], request: [] };
  const onLoad = [];
  const seen = new Set();

  async function evaluate(fn, ...args) {
    const value = await call("POST", at + "/execute/async", {
      script: "const done = arguments[arguments.length - 1];" +
        "Promise.resolve((" + fn.toString() + ")(...Array.from(arguments)" +
        ".slice(0, -1))).then((v) => done({ v, e: window.vaskErrors || [], " +
        "r: performance.getEntriesByType('resource').map((x) => x.name) }), " +
        "(e) => done({ x: String(e) }));",
      args });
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
  const actions = (list) => call("POST", at + "/actions",
    { actions: [{ type: "key", id: "keyboard", actions: list }] });
  const page = {
    on: (event, handler) => handlers[event]?.push(handler),
    // Run once the page has loaded, the nearest WebDriver comes to it.
    evaluateOnNewDocument: async (fn, ...args) => onLoad.push([fn, args]),
    setViewport: ({ width, height }) => call("POST", at + "/window/rect",
                                             { width, height }),
    goto: async (url) => {
      await call("POST", at + "/url", { url });
      // The navigation's answer can come before the page takes scripts.
      for (let tries = 0; ; tries++) {
        try {
          const state = await call("POST", at + "/execute/sync",
            { script: "return document.readyState", args: [] });
          if (state === "complete") break;
        } catch (error) {
          if (tries > 50) throw error;
        }
        await pause(100);
      }
      await evaluate(() => {
        window.vaskErrors = [];
        window.addEventListener("error", (e) => window.vaskErrors.push(
          e.message));
      });
      for (const [fn, args] of onLoad) await evaluate(fn, ...args);
    },
    evaluate,
    // One page for the session: the next goto makes it fresh.
    close: async () => {},
    click: (selector) => evaluate((selector) =>
      document.querySelector(selector).click(), selector),
    // The window's content as a PNG, at PATH.
    screenshot: async ({ path }) => writeFileSync(path, Buffer.from(
      await call("GET", at + "/screenshot"), "base64")),
    keyboard: {
      type: (text) => actions([...text].flatMap((ch) => [
        { type: "keyDown", value: ch }, { type: "keyUp", value: ch }])),
      press: (name) => actions([{ type: "keyDown", value: keyOf(name) },
        { type: "keyUp", value: keyOf(name) }]),
      down: (name) => actions([{ type: "keyDown", value: keyOf(name) }]),
      up: (name) => actions([{ type: "keyUp", value: keyOf(name) }]),
    },
  };
  return {
    newPage: async () => page,
    close: async () => {
      await call("DELETE", at).catch(() => {});
      driver.kill();
      xvfb.kill();
    },
  };
}
