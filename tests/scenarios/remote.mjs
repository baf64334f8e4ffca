// The page driven remotely by the terminal runner, tests/page_screens.py,
// which plays the terminal's scenarios on it as on any terminal: one JSON
// object a line on standard input, each answered by one on standard output.
import { createInterface } from "node:readline";
import { NEEDS, findBrowser, launchBrowser } from "../../tools/browsers.mjs";
import { gameState, screen, waitGame } from "../../tools/page-driver.mjs";
import { DOM, insertText, press } from "./harness.mjs";

/**
 * The keys a terminal runner's bytes stand for: Ctrl-D, Enter, Backspace
 * and Ctrl-U pressed as keys, runs of other characters typed.
 * @param {string} text
 */
function keysOf(text) {
  /** @type {KeyPress[]} */
  const keys = [];
  for (const part of text.split(/([\x04\r\x7f\x15])/)) {
    if (part === "\x04") keys.push({ ctrl: "KeyD" });
    else if (part === "\x15") keys.push({ ctrl: "KeyU" });
    else if (part === "\r") keys.push({ key: "Enter" });
    else if (part === "\x7f") keys.push({ key: "Backspace" });
    else if (part) keys.push({ text: part });
  }
  return keys;
}

/**
 * Serves the terminal runner. Its moves, and the answers:
 *   {"op": "wait", "ms": N}  once the game waits for input or has ended,
 *                    or after N ms: {"waiting": "prompt", "ended" or null,
 *                    "ended", "status"}
 *   {"op": "type", "text": T[, "inserted": true]} or {"op": "paste",
 *    "text": T}       {}
 *   {"op": "lines"}  {"lines": the whole screen, scrollback first}
 *   {"op": "again"}  {}, once Enter has been pressed for Play again
 *   {"op": "done"}   {"failures": [...]}: what the page did wrong so far
 *   {"op": "fresh"[, "view": V]} a new page in its place (at the window V,
 *                    else the first page's), answered as the first line
 *   {"op": "finish"} {"failures": [...]}, and the browser closes.
 * The first line says {"ready": true, "cols", "rows", "font": its size,
 * "drawn": a row's height on screen, "right": the terminal's right edge,
 * "width": the window's}, or {"skip": why}
 * where the engine is missing. ARGS: engine, served, and view
 * (WIDTHxHEIGHT[@SCALE][,touch], or a name of tools/windows.json), the
 * size the page is opened at; open(browser, failures, options) opens it.
 * @param {{ engine: string, served?: boolean, view?: string }} args
 * @param {(browser: TestBrowser, failures: Failures, options: Where) =>
 *   Promise<TestPage>} open
 */
export async function remote(args, open) {
  const reply = (/** @type {object} */ answer) =>
    process.stdout.write(JSON.stringify(answer) + "\n");
  const engine = /** @type {Engine} */ (args.engine);
  if (!findBrowser(engine)) {
    reply({ skip: NEEDS[engine] });
    return;
  }
  /** @type {Failures} */
  let failures = [];
  const browser = await launchBrowser(engine);
  /** @type {TestPage | null} */
  let opened = null;
  // Opens the page afresh (the last one closed) and says how it is laid out.
  const fresh = async (view = args.view) => {
    if (opened) await opened.close();
    const page = await open(browser, failures, { served: args.served, view });
    opened = page;
    // As a person would, where the engine gives the page no focus of its
    // own.
    if (args.engine === "firefox") await page.click("#terminal");
    reply(await page.evaluate((dom) => {
      const row = window.vask.terminal.element.querySelector(
        dom.rows + " > div")?.getBoundingClientRect() ?? new DOMRect();
      return {
        ready: true,
        cols: window.vask.terminal.cols,
        rows: window.vask.terminal.rows,
        font: window.vask.terminal.options.fontSize,
        drawn: row.height,
        right: document.getElementById("terminal").getBoundingClientRect()
          .right,
        width: window.innerWidth,
      };
    }, DOM));
  };
  try {
    await fresh();
    // The page of the last fresh: there is one from the first on.
    const now = () => /** @type {TestPage} */ (opened);
    for await (const line of createInterface({ input: process.stdin })) {
      const move = JSON.parse(line);
      if (move.op === "wait") {
        const waiting = await waitGame(now(), move.ms);
        reply({ waiting, ...(await gameState(now())) });
      } else if (move.op === "type") {
        await press(now(), keysOf(move.text), move.inserted);
        reply({});
      } else if (move.op === "paste") {
        // Text put in as the browser gives a paste's text to the field.
        await insertText(now(), engine, move.text.replaceAll("\r", "\n"));
        reply({});
      } else if (move.op === "again") {
        // Play again has the focus once the game has ended: Enter.
        await now().keyboard.press("Enter");
        reply({});
      } else if (move.op === "lines") {
        reply({ lines: await screen(now()) });
      } else if (move.op === "done" || move.op === "finish") {
        const { ended } = await gameState(now());
        if (ended && (await now().evaluate(() =>
          document.getElementById("again").hidden))) {
          failures.push("no Play again button once the game has ended");
        }
        reply({ failures });
        failures = [];
        if (move.op === "finish") break;
      } else if (move.op === "fresh") {
        await fresh(move.view);
      }
    }
  } finally {
    await browser.close();
  }
}
