// The page driven remotely by the terminal runner, tests/page_screens.py,
// which plays the terminal's scenarios on it as on any terminal: one JSON
// object a line on standard input, each answered by one on standard output.
import { createInterface } from "node:readline";
import { NEEDS, findBrowser, launchBrowser } from "../../tools/browsers.mjs";
import { gameState, screen, waitGame } from "../../tools/page-driver.mjs";
import { DOM, insertText, press } from "./harness.mjs";

// The keys a terminal runner's bytes stand for: Ctrl-D, Enter, Backspace
// and Ctrl-U pressed as keys, runs of other characters typed.
function keysOf(text) {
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

// Serves the terminal runner. Its moves, and the answers:
//   {"op": "wait", "ms": N}  once the game waits for input or has ended,
//                    or after N ms: {"waiting": "prompt", "ended" or null,
//                    "ended", "status"}
//   {"op": "type", "text": T[, "inserted": true]} or {"op": "paste",
//    "text": T}       {}
//   {"op": "lines"}  {"lines": the whole screen, scrollback first}
//   {"op": "again"}  {}, once Enter has been pressed for Play again
//   {"op": "done"}   {"failures": [...]}: what the page did wrong so far
//   {"op": "fresh"[, "view": V]} a new page in its place (at the window V,
//                    else the first page's), answered as the first line
//   {"op": "finish"} {"failures": [...]}, and the browser closes.
// The first line says {"ready": true, "cols", "rows", "font": its size,
// "drawn": a row's height on screen, "right": the terminal's right edge,
// "width": the window's}, or {"skip": why}
// where the engine is missing. ARGS: engine, served, and view
// (WIDTHxHEIGHT[@SCALE][,touch], or a name of tools/windows.json), the
// size the page is opened at; open(browser, failures, options) opens it.
export async function remote(args, open) {
  const reply = (answer) => process.stdout.write(JSON.stringify(answer) +
                                                 "\n");
  if (!findBrowser(args.engine)) {
    reply({ skip: NEEDS[args.engine] });
    return;
  }
  let failures = [];
  const browser = await launchBrowser(args.engine);
  /** @type {any} */
  let page = null;
  // Opens the page afresh (the last one closed) and says how it is laid out.
  const fresh = async (view = args.view) => {
    if (page) await page.close();
    page = await open(browser, failures, { served: args.served, view });
    // As a person would, where the engine gives the page no focus of its
    // own.
    if (args.engine === "firefox") await page.click("#terminal");
    reply(await page.evaluate((dom) => {
      const row = document.querySelector(dom.rows + " > div")
        .getBoundingClientRect();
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
    for await (const line of createInterface({ input: process.stdin })) {
      const move = JSON.parse(line);
      if (move.op === "wait") {
        const waiting = await waitGame(page, move.ms);
        reply({ waiting, ...(await gameState(page)) });
      } else if (move.op === "type") {
        await press(page, keysOf(move.text), move.inserted);
        reply({});
      } else if (move.op === "paste") {
        // Text put in as the browser gives a paste's text to the field.
        await insertText(page, args.engine, move.text.replaceAll("\r", "\n"));
        reply({});
      } else if (move.op === "again") {
        // Play again has the focus once the game has ended: Enter.
        await page.keyboard.press("Enter");
        reply({});
      } else if (move.op === "lines") {
        reply({ lines: await screen(page) });
      } else if (move.op === "done" || move.op === "finish") {
        const { ended } = await gameState(page);
        if (ended && (await page.evaluate(() =>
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
