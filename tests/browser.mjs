#!/usr/bin/env node
// Plays the web page in a headless browser engine (Chromium, Firefox or
// WebKit), opened from a file, in one of two ways. No page error, no console
// error and no request but the page's own may happen in either.
//
//   browser.mjs --page vask-rpg.html --remote [--served]
//   browser.mjs --page vask-rpg.html NAME
//   browser.mjs --list
//
// With --remote it opens the page (from a local web server with --served)
// and takes moves from the terminal runner, tests/terminal.py, which plays
// the terminal's scenarios on it as on any terminal: one JSON object a line
// on standard input, each answered by one on standard output (see remote
// below). NAME is one of the page's own scenarios, which have no terminal's
// screen to compare (OWN below); --list prints their names.
import { appendFileSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { NEEDS, findBrowser, launchBrowser } from "../web/browsers.mjs";
import { WAIT_MS, gameState, openPage, screen, viewport, waitEnd, waitGame }
  from "../web/page-driver.mjs";
import { FIRST_SCREEN, PROMPTS, TEXTS, caseWithName, screenOf }
  from "./texts.mjs";

const GOOD = TEXTS.good.split("\n")[0].trimEnd();
const THANKS_SAM = TEXTS.thanks + "Sam";
const LOAD_DELAY_MS = 1000;

const { values: args, positionals } = parseArgs({
  options: {
    page: { type: "string" },
    remote: { type: "boolean" },
    served: { type: "boolean" },
    view: { type: "string" },
    engine: { type: "string", default: "chromium" },
    list: { type: "boolean" },
    scrollbars: { type: "boolean" },
  },
  allowPositionals: true,
});
const scenario = positionals[0];

const CASES = fileURLToPath(new URL("./cases/", import.meta.url));

function fail(lines) {
  console.log("FAIL: browser scenario " + scenario);
  for (const line of lines) {
    console.log(line);
  }
  process.exit(1);
}

// Presses KEYS; their text typed as key presses, or INSERTED without key
// events, as on-screen keyboards and input methods send it.
async function press(page, keys, inserted = false) {
  for (const key of keys) {
    if (key.text && inserted) {
      for (const ch of key.text) await page.keyboard.sendCharacter(ch);
    } else if (key.text) {
      await page.keyboard.type(key.text);
    } else if (key.key) {
      await page.keyboard.press(key.key);
    } else {
      await page.keyboard.down("Control");
      await page.keyboard.press(key.ctrl);
      await page.keyboard.up("Control");
    }
  }
}

// Presses Ctrl+KEY at the fight's prompt: the game must end at once with
// ECHO after the prompt. Returns the screen, or null when it did not end.
async function quitAtPrompt(page, key, echo, failures) {
  await waitGame(page);
  await press(page, [{ ctrl: key }]);
  if (!(await waitEnd(page))) {
    failures.push(echo + " did not end the game");
    return null;
  }
  const lines = await screen(page);
  if (!lines[lines.length - 1].endsWith(PROMPTS[0] + echo)) {
    failures.push("the screen does not end in " + echo + ":\n" +
                  lines.join("\n"));
  }
  return lines;
}

async function play(page, steps, failures) {
  for (const [n, keys] of steps.entries()) {
    const state = await waitGame(page);
    if (state !== "prompt") {
      failures.push("step " + (n + 1) + ": " + (state === "ended"
        ? "the game has ended" : "no prompt waiting after " + WAIT_MS +
        " ms") + "; the screen:\n" + (await screen(page)).join("\n"));
      return false;
    }
    await press(page, keys);
  }
  return true;
}

// A unified diff of two lists of lines, with CONTEXT lines around each
// change ("|" marks where each line ends).
function diffLines(expected, actual, context = 2) {
  // The longest common subsequence, by lengths from the end.
  const n = expected.length;
  const m = actual.length;
  const common = Array.from({ length: n + 1 }, () => new Array(m + 1).fill(0));
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      common[i][j] = expected[i] === actual[j] ? common[i + 1][j + 1] + 1
        : Math.max(common[i + 1][j], common[i][j + 1]);
    }
  }
  const lines = [];
  for (let i = 0, j = 0; i < n || j < m;) {
    if (i < n && j < m && expected[i] === actual[j]) {
      lines.push([" ", expected[i++]]);
      j++;
    } else if (i < n && (j === m || common[i + 1][j] >= common[i][j + 1])) {
      lines.push(["-", expected[i++]]);
    } else {
      lines.push(["+", actual[j++]]);
    }
  }
  const near = lines.map((_, at) => lines.slice(Math.max(0, at - context),
    at + context + 1).some(([mark]) => mark !== " "));
  const out = ["--- expected", "+++ actual"];
  lines.forEach(([mark, line], at) => {
    if (near[at]) out.push(mark + line + "|");
    else if (near[at - 1]) out.push("...");
  });
  return out.join("\n");
}

// Holds a screen to the one the scenario expects; a diff if it differs.
function sameScreen(actual, expected, failures, what) {
  if (JSON.stringify(actual) !== JSON.stringify(expected)) {
    failures.push("the screen is not " + what + "'s:\n" +
                  diffLines(expected, actual));
  }
}

async function gameOver(page, failures) {
  if (!(await waitEnd(page))) {
    failures.push("the game did not end; the screen:\n" +
                  (await screen(page)).join("\n"));
    return;
  }
  const { status } = await gameState(page);
  if (status !== 0) failures.push("exit status " + status + ", expected 0");
}

// Keeps what the game writes from now on (its text, not the echo), for
// outputSince.
function captureOutput(page) {
  return page.evaluate(() => {
    if (!window.vaskOutput) {
      window.vask.onOutput((text) => window.vaskOutput.push(text));
    }
    window.vaskOutput = [];
  });
}

// What the game wrote since captureOutput.
function outputSince(page) {
  return page.evaluate(() => window.vaskOutput.join(""));
}

// A name of LENGTH printable bytes that change along it, so that a piece
// written over it or lost shows.
function longName(length) {
  let name = "";
  for (let n = 0; name.length < length; n++) name += n + "/";
  return name.slice(0, length);
}

// Gives NAME at the name prompt, typed or pasted (WAY), in PARTS each but
// the last handed to the game by Ctrl-D, then ends it with END ("enter", or
// "ctrl-d" twice); the game must end and write back, after its first prompt,
// what the terminal's transcript (shot-at-first-prompt) shows with this
// name.
async function nameBack(page, name, way, failures, parts = 1, end = "enter") {
  const shot = caseWithName(join(CASES, "shot-at-first-prompt"));
  const input = shot.input("");
  const expected = shot.output(name);
  await captureOutput(page);
  await press(page, [{ text: input.slice(0, input.indexOf("\n")) },
                     { key: "Enter" }]);
  await waitGame(page);
  await page.evaluate((text) => { window.vaskName = text; }, name);
  const give = (text) => page.evaluate((text) => {
    window.vask.input(text);
  }, text);
  // Until the game has read what Ctrl-D handed it and waits again.
  const taken = () => waitGame(page, 120000);
  const size = Math.ceil(name.length / parts);
  for (let at = 0; at < name.length; at += size) {
    await page.evaluate((from, to, way) => {
      const text = window.vaskName.slice(from, to);
      if (way === "typed") window.vask.input(text);
      else window.vask.paste(text);
    }, at, at + size, way);
    if (at + size < name.length) {
      await give("\x04");
      await taken();
    }
  }
  if (end === "enter") {
    await give("\r");
  } else {
    await give("\x04");
    await taken();
    await give("\x04");
  }
  if (!(await waitEnd(page, 120000))) {
    failures.push("a name of " + name.length + " bytes, " + way +
                  ": the game did not end");
    return;
  }
  const got = await outputSince(page);
  // What the game wrote once the first prompt was answered.
  const after = expected.slice(expected.indexOf(PROMPTS[0]) +
                               PROMPTS[0].length);
  if (got !== after) {
    let at = 0;
    while (at < got.length && got[at] === after[at]) at++;
    failures.push("a name of " + name.length + " bytes, " + way +
                  ": what the game wrote after the first prompt (" +
                  got.length + " bytes, expected " + after.length +
                  ") differs from byte " + at + ": " +
                  JSON.stringify(got.slice(at, at + 40)) + ", expected " +
                  JSON.stringify(after.slice(at, at + 40)));
  }
}

// Double-clicks the word WORD on the last row that shows it; returns
// whether one did.
async function doubleClickWord(page, word) {
  const at = await page.evaluate((word) => {
    const t = window.vask.terminal;
    const b = t.buffer.active;
    for (let y = b.baseY + t.rows - 1; y >= b.viewportY; y--) {
      const x = b.getLine(y).translateToString(true).lastIndexOf(word);
      if (x >= 0) {
        const cell = window.vask.cell();
        const box = document.querySelector(".xterm-screen")
          .getBoundingClientRect();
        return { x: box.left + (x + 1.5) * cell.width,
                 y: box.top + (y - b.viewportY + 0.5) * cell.height };
      }
    }
    return null;
  }, word);
  if (at) await page.mouse.click(at.x, at.y, { clickCount: 2 });
  return at !== null;
}

// Runs axe-core on the page; puts each rule it finds broken in FAILURES.
async function axeClean(page, failures, when) {
  const axe = readFileSync(createRequire(import.meta.url)
    .resolve("axe-core/axe.min.js"), "utf8");
  await page.evaluate(axe);
  const violations = await page.evaluate(async () =>
    (await window.axe.run()).violations.map((v) => v.id + ": " + v.help +
      " (" + v.nodes.map((n) => n.target.join(" ")).join(", ") + ")"));
  for (const v of violations) failures.push("axe, " + when + ": " + v);
}

// Holds the most work the page did in one task (MOST, from its state) to a
// bound that no paste or erase of any size may pass: the page is handed
// back between pieces of that size. How long each piece takes is the
// benchmark's to say.
const MOST_IN_A_TASK = { taken: 65536, echoed: 131072, reads: 1000 };
function workBounded(most, failures, what) {
  for (const [work, bound] of Object.entries(MOST_IN_A_TASK)) {
    if (!(most[work] <= bound)) {
      failures.push(what + ": " + most[work] + " " + work + " in one task, " +
                    "more than " + bound);
    }
  }
}

// Finds the first node of the accessibility tree under NODE that IS.
function findNode(node, is) {
  if (!node) return null;
  if (is(node)) return node;
  for (const child of node.children ?? []) {
    const found = findNode(child, is);
    if (found) return found;
  }
  return null;
}

// Tells whether a node of the accessibility tree under NODE has a name
// that holds TEXT.
const heard = (node, text) =>
  !!findNode(node, (n) => (n.name ?? "").includes(text));

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const THREE_KICKS = join(CASES, "three-kicks");
const SHOT = join(CASES, "shot-at-first-prompt");

// Types TEXT as an Android soft keyboard does: a keydown of keyCode 229
// that names no key, then the text inserted AFTER ms later, in a task of
// its own; Enter is a key of its own.
async function softType(page, text, after) {
  const cdp = await page.createCDPSession();
  const key = { key: "Unidentified", windowsVirtualKeyCode: 229,
                nativeVirtualKeyCode: 229 };
  for (const ch of text) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...key });
    if (after) await pause(after);
    await cdp.send("Input.insertText", { text: ch });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  }
}

// Composes WORD a letter at a time, as an input method or a phone's
// keyboard does, and commits it.
async function compose(page, word) {
  const cdp = await page.createCDPSession();
  for (let n = 1; n <= word.length; n++) {
    await cdp.send("Input.imeSetComposition", { text: word.slice(0, n),
      selectionStart: n, selectionEnd: n });
  }
  await cdp.send("Input.insertText", { text: word });
}

// Inserts TEXT into the focused element as an on-screen keyboard does,
// without key events: CDP in Chromium, execCommand elsewhere.
async function insertText(page, engine, text) {
  if (engine === "chromium") {
    const cdp = await page.createCDPSession();
    await cdp.send("Input.insertText", { text });
  } else {
    await page.evaluate((t) => document.execCommand("insertText", false, t),
                        text);
  }
}

// Presses NAME with the key MODIFIER held down.
async function chord(page, modifier, name) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(name);
  await page.keyboard.up(modifier);
}

// The screen of a transcript case (see screenOf) at the page's columns.
const screenAt = async (page, path, answers) => screenOf(path, answers,
  await page.evaluate(() => window.vask.terminal.cols));

// The line typed so far, as a screen reader reads it: the value of the
// field labelled for answers (null where there is none).
const fieldValue = (page) => page.evaluate(() => document.querySelector(
  "[aria-label='Your answer to the game']")?.value ?? null);

// The page's own scenarios, beyond the shared screens.
const OWN = {
  async copy(page, failures) {
    // Served, with the clipboard open to the page (by main).
    await play(page, [[{ text: "1" }, { key: "Enter" }]], failures);
    await waitGame(page);
    if (!(await doubleClickWord(page, "kick"))) {
      failures.push("no \"kick\" on the screen to select");
      return;
    }
    await press(page, [{ ctrl: "KeyC" }]);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== "kick") {
      failures.push("Ctrl+C on a selected \"kick\" copied " +
                    JSON.stringify(copied));
    }
    if ((await gameState(page)).ended) {
      failures.push("Ctrl+C with a selection ended the game");
      return;
    }
    await play(page, [[{ text: "1" }, { key: "Enter" }],
                      [{ text: "1" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  async "paste-keys"(page, failures) {
    // Ctrl+V, then in a fresh game Ctrl+Shift+V: "1 1 1" is three kicks.
    for (const shift of [false, true]) {
      await page.evaluate(() => navigator.clipboard.writeText("1 1 1"));
      await waitGame(page);
      await page.keyboard.down("Control");
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press("KeyV");
      if (shift) await page.keyboard.up("Shift");
      await page.keyboard.up("Control");
      await press(page, [{ key: "Enter" }]);
      await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
      await gameOver(page, failures);
      const lines = await screen(page);
      if (!lines.includes(GOOD)) {
        failures.push((shift ? "Ctrl+Shift+V" : "Ctrl+V") + " of 1 1 1 " +
                      "did not win:\n" + lines.join("\n"));
        return;
      }
      await page.click("#again");
    }
  },
  async "keyboard-only"(page, failures) {
    // Tab leaves the terminal mid-fight, echoing nothing; a click brings
    // the focus back. At the end the focus is on Play again: Enter.
    await waitGame(page);
    const before = await screen(page);
    await page.keyboard.press("Tab");
    const away = await page.evaluate(() =>
      document.activeElement.id !== "line");
    if (!away) failures.push("Tab does not leave the terminal");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    await page.click("#terminal");
    sameScreen(await screen(page), before, failures, "the game before Tab");
    await play(page, [[{ text: "1 1 1" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    const focused = await page.evaluate(() => document.activeElement.id);
    if (focused !== "again") {
      failures.push("the focus is on " + JSON.stringify(focused) +
                    " once the game has ended, not on Play again");
      return;
    }
    await page.keyboard.press("Enter");
    await waitGame(page);
    sameScreen(await screen(page), FIRST_SCREEN, failures,
               "a fresh game after Enter on Play again");
  },
  async "screen-reader"(page, failures) {
    // What the game writes is in the live region, and so in the
    // accessibility tree; axe-core finds nothing wrong, before and after.
    await axeClean(page, failures, "at the first prompt");
    await play(page, [[{ text: "1" }, { key: "Enter" }]], failures);
    await waitGame(page);
    const kick = TEXTS.kick.split("\n")[0];
    // The live region is filled a tenth of a second at a time.
    await page.waitForFunction((kick) => document.querySelector("[role=log]")
      .textContent.includes(kick), { timeout: WAIT_MS }, kick).catch(() => {});
    const log = await page.$eval("[role=log]", (e) => e.textContent);
    if (!log.includes(kick) || !log.includes("1\n")) {
      failures.push("the live region lacks the kick or the typed 1: " +
                    JSON.stringify(log.slice(-300)));
    }
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    if (!heard(tree, kick)) {
      failures.push("\"" + kick + "\" is not in the accessibility tree");
    }
    // The line being typed can be read back: the labelled field holds it.
    await play(page, [[{ text: "1 1" }, { key: "Enter" }],
                      [{ text: "Sam" }]], failures);
    const field = findNode(await page.accessibility.snapshot(
      { interestingOnly: false }), (n) => n.role === "textbox");
    if (field?.name !== "Your answer to the game" || field?.value !== "Sam") {
      failures.push("typing Sam, the screen reader finds the field " +
                    JSON.stringify(field && { name: field.name,
                                              value: field.value }));
    }
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    await axeClean(page, failures, "at the end");
  },
  async "typed-ahead"(page, failures) {
    // All typed at once, as the page opens: each line waits for its read.
    await page.evaluate(() => window.vask.input("1\r1\r1\rSam\r"));
    await gameOver(page, failures);
    const lines = await screen(page);
    if (!lines.includes(GOOD) ||
        !lines[lines.length - 1].endsWith(THANKS_SAM)) {
      failures.push("the typed-ahead game is not three kicks and Sam:\n" +
                    lines.join("\n"));
    }
  },
  async "long-paste"(page, failures) {
    // 100 KB of idle turns: the page is handed back all along, a slice of
    // the paste and a run of the game's reads at a time (the benchmark
    // times its stalls), and the game reaches its end.
    await waitGame(page);
    const text = "0\n".repeat(50000) + "2\nSam\n";
    await page.evaluate((t) => window.vask.paste(t), text);
    if (!(await waitEnd(page, 120000))) {
      failures.push("the long paste took over 120 s");
      return;
    }
    workBounded((await gameState(page)).most,
                failures, "100 KB of idle turns pasted");
    const lines = await screen(page);
    if (!lines[lines.length - 1].endsWith(THANKS_SAM)) {
      failures.push("the long paste did not end with the thanks: " +
                    lines.slice(-3).join(" / "));
    }
  },
  async "long-names"(page, failures) {
    // Names long enough that the game's buffer for them moves many times,
    // typed or pasted, in parts that Ctrl-D hands to the game one by one
    // (so that it reads part of the name and waits), ended by Enter or by
    // Ctrl-D twice: each comes back byte for byte.
    const ways = [[18000, "typed", 1, "ctrl-d"], [24000, "typed", 3, "enter"],
                  [40000, "typed", 2, "ctrl-d"], [200000, "pasted", 4, "enter"],
                  [1000000, "pasted", 2, "ctrl-d"]];
    for (const [n, [length, way, parts, end]] of ways.entries()) {
      if (n > 0) await page.click("#again");
      await waitGame(page);
      await nameBack(page, longName(length), way, failures, parts, end);
    }
  },
  async "huge-paste"(page, failures) {
    // 5 MB pasted at once: taken a slice a task, and the name comes back
    // whole.
    await waitGame(page);
    await nameBack(page, longName(5 * 1024 * 1024), "pasted", failures);
    workBounded((await gameState(page)).most,
                failures, "a 5 MB name pasted");
  },
  async "ctrl-c-while-loading"(page, failures) {
    // main holds the module back: Ctrl-C comes before it has loaded.
    await press(page, [{ ctrl: "KeyC" }]);
    if (!(await waitEnd(page))) {
      failures.push("Ctrl-C while loading did not end the game");
      return;
    }
    // Once the module has come, nothing of the killed game may follow.
    await page.evaluate(() => window.vaskCompiled);
    sameScreen(await screen(page), ["^C"], failures,
                 "Ctrl-C and nothing after it");
    await page.click("#again");
    if (!(await play(page, [[{ text: "1" }, { key: "Enter" }]], failures))) {
      return;
    }
    // Ctrl-\ quits the same way, rather than reaching the game.
    await quitAtPrompt(page, "Backslash", "^\\", failures);
  },
  async "turn-the-phone"(page, failures) {
    // Opened upright (by main); turned mid-fight, the terminal takes the
    // new width and keeps every line of the story.
    await play(page, [[{ text: "1" }, { key: "Enter" }]], failures);
    await waitGame(page);
    const upright = await page.evaluate(() => window.vask.terminal.cols);
    const phone = viewport("phone");
    await page.setViewport({ ...phone, width: phone.height,
                             height: phone.width });
    // The page refits on the resize it is told of.
    await page.waitForFunction((cols) => window.vask.terminal.cols !== cols,
                               { timeout: WAIT_MS }, upright).catch(() => {});
    const turned = await page.evaluate(() => window.vask.terminal.cols);
    if (!(turned > upright)) {
      failures.push("turned, the terminal keeps " + turned + " columns");
    }
    // Rows joined, so that a line still cut where the narrow screen cut it
    // (xterm.js leaves the cursor's line so) reads whole.
    const text = (await screen(page)).join("");
    const story = TEXTS.intro + TEXTS.turn.replace("{hp}", "5") + "1\n" +
      TEXTS.kick + TEXTS.turn.replace("{hp}", "3");
    for (const line of story.split("\n").filter((l) => l.trim())) {
      if (!text.includes(line.trimEnd())) {
        failures.push("turned, the screen lost " + JSON.stringify(line));
      }
    }
    await press(page, [{ text: "2" }, { key: "Enter" }]);
    await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  async phone(page, failures) {
    // Opened (by main) at a phone's width, with touch.
    await waitGame(page);
    const box = await page.$eval("#terminal", (e) => {
      const r = e.getBoundingClientRect();
      return { right: r.right, width: document.documentElement.scrollWidth };
    });
    const { width } = viewport("phone");
    if (box.right > width || box.width > width) {
      failures.push("the terminal does not fit the phone's " + width +
                    " px: " + JSON.stringify(box));
    }
    await page.evaluate(() => document.activeElement.blur());
    await page.tap("#terminal");
    const focused = await page.evaluate(() =>
      document.activeElement.id === "line");
    if (!focused) {
      failures.push("a tap on the terminal does not focus its input, so " +
                    "no on-screen keyboard comes up");
    }
    await play(page, [[{ text: "2" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  async "soft-keyboard"(page, failures) {
    // Each character as a keyCode-229 keydown, its text inserted 0, 10 and
    // 40 ms later; the name composed as a word: each reaches the game once.
    for (const [n, after] of [0, 10, 40, "dictated"].entries()) {
      if (n > 0) await page.click("#again");
      await waitGame(page);
      if (after === "dictated") {
        // Dictation puts in a phrase at once.
        await insertText(page, "chromium", "1 1 1");
      } else {
        await softType(page, "1 1 1", after);
      }
      await page.keyboard.press("Enter");
      await waitGame(page);
      await compose(page, "Sam");
      await page.keyboard.press("Enter");
      await gameOver(page, failures);
      sameScreen(await screen(page),
                 await screenAt(page, THREE_KICKS, ["1 1 1", null, null, "Sam"]),
                 failures, "1 1 1 and Sam " + (after === "dictated"
                   ? "dictated" : "typed " + after + " ms after their " +
                   "keydowns"));
    }
  },
  async suggestion(page, failures) {
    // A phone's suggestion: the word typed is deleted and another put in
    // its place, as an input method does it.
    await play(page, [[{ text: "2" }, { key: "Enter" }]], failures);
    await waitGame(page);
    await softType(page, "Smaa", 0);
    const cdp = await page.createCDPSession();
    for (let n = 0; n < 4; n++) {
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown",
        key: "Unidentified", windowsVirtualKeyCode: 229 });
      await page.evaluate(() => document.execCommand("delete"));
    }
    await cdp.send("Input.insertText", { text: "Sam" });
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    sameScreen(await screen(page), await screenAt(page, SHOT, ["2", "Sam"]), failures,
               "Smaa corrected to Sam");
  },
  async "editing-keys"(page, failures) {
    // The line is edited as a field is; keys that are no text put nothing
    // in it.
    await waitGame(page);
    await page.keyboard.type("1");
    for (const key of ["ArrowLeft", "ArrowRight", "Home", "End", "Escape",
                       "ArrowUp", "ArrowDown", "PageUp", "PageDown", "F2"]) {
      await page.keyboard.press(key);
    }
    await page.keyboard.press("Enter");
    await waitGame(page);
    // "1 1" typed as "11", mended in the middle; then a name mended by
    // moving back, a word taken off with Ctrl+Backspace, a selection
    // typed over and a character deleted ahead of the caret.
    await page.keyboard.type("11");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.type(" ");
    await page.keyboard.press("Enter");
    await waitGame(page);
    await page.keyboard.type("Sxm");
    // The terminal's cursor follows the caret, where the next letter goes.
    const cursor = () => page.evaluate(() => new Promise((resolve) => {
      window.vask.terminal.write("", () =>
        resolve(window.vask.terminal.buffer.active.cursorX));
    }));
    const atEnd = await cursor();
    await page.keyboard.press("ArrowLeft");
    if ((await cursor()) !== atEnd - 1) {
      failures.push("Left moved the terminal's cursor from column " + atEnd +
                    " to " + (await cursor()) + ", not one back");
    }
    await page.keyboard.press("Backspace");
    await page.keyboard.type("a");
    await page.keyboard.press("End");
    await page.keyboard.type(" Bob");
    await chord(page, "Control", "Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("Q");
    await chord(page, "Shift", "ArrowLeft");
    await page.keyboard.type("x");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Delete");
    const typed = await fieldValue(page);
    if (typed !== "Sam") {
      failures.push("the field holds " + JSON.stringify(typed) +
                    ", not the line as edited, Sam");
    }
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    sameScreen(await screen(page),
               await screenAt(page, THREE_KICKS, ["1", "1 1", null, "Sam"]), failures,
               "the lines as edited");
  },
  async "shift-tab"(page, failures, engine) {
    // Shift+Tab leaves the terminal for what comes before it (a button put
    // there) and types nothing, also as WebKitGTK reports it (key
    // "Unidentified", code "Tab").
    await waitGame(page);
    await page.evaluate(() => document.querySelector("main").prepend(
      Object.assign(document.createElement("button"), { id: "before" })));
    await page.keyboard.type("1");
    await chord(page, "Shift", "Tab");
    const focused = await page.evaluate(() => document.activeElement.id);
    if (focused !== "before") {
      failures.push("Shift+Tab took the focus to " + JSON.stringify(focused) +
                    ", not to the button before the terminal");
    }
    await page.click("#terminal");
    if (engine === "chromium") {
      // As WebKitGTK reports it (its own focus move cannot be made so).
      const cdp = await page.createCDPSession();
      const tab = { key: "Unidentified", code: "Tab",
                    windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9,
                    modifiers: 8 };
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...tab });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...tab });
      await page.click("#terminal");
    }
    const typed = await fieldValue(page);
    if (typed !== "1") {
      failures.push("after Shift+Tab the line is " + JSON.stringify(typed));
    }
    await page.keyboard.press("Enter");
    await play(page, [[{ text: "1 1" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    sameScreen(await screen(page),
               await screenAt(page, THREE_KICKS, ["1", "1 1", null, "Sam"]), failures,
               "the game with Shift+Tab in its first line");
  },
  async "after-play-again"(page, failures, engine) {
    // Text an on-screen keyboard inserts goes to the new game at once,
    // whichever way Play again was pressed.
    const ways = engine === "chromium" ? ["click", "tap", "Enter"]
      : ["click", "Enter"];
    await play(page, [[{ text: "2" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    for (const way of ways) {
      await gameOver(page, failures);
      if (way === "Enter") await page.keyboard.press("Enter");
      else if (way === "tap") await page.tap("#again");
      else await page.click("#again");
      await waitGame(page);
      await insertText(page, engine, "2");
      await page.keyboard.press("Enter");
      await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
      await gameOver(page, failures);
      sameScreen(await screen(page), await screenAt(page, SHOT, ["2", "Sam"]), failures,
                 "a 2 inserted after Play again (" + way + ")");
    }
  },
  async "mode-leak"(page, failures) {
    // A name that turns on focus reporting: the next game reads nothing
    // the terminal would answer.
    await play(page, [[{ text: "2" }, { key: "Enter" }]], failures);
    await waitGame(page);
    await page.evaluate(() => window.vask.paste("\x1b[?1004h\n"));
    await gameOver(page, failures);
    await page.keyboard.press("Enter");
    await play(page, [[{ text: "2" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    sameScreen(await screen(page), await screenAt(page, SHOT, ["2", "Sam"]), failures,
               "the game after a name that set a mode");
  },
  async "copy-nothing"(page, failures) {
    // Served, with the clipboard open to the page (by main): Ctrl+Shift+C
    // with nothing selected leaves the clipboard alone.
    await waitGame(page);
    await page.evaluate(() => navigator.clipboard.writeText("before"));
    await page.keyboard.down("Control");
    await page.keyboard.down("Shift");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Shift");
    await page.keyboard.up("Control");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== "before") {
      failures.push("Ctrl+Shift+C with nothing selected put " +
                    JSON.stringify(copied) + " on the clipboard");
    }
    if ((await gameState(page)).ended) {
      failures.push("Ctrl+Shift+C ended the game");
    }
  },
  async "erase-after-paste"(page, failures) {
    // Ctrl+U after a 5 MB paste erases it in bounded pieces of work; the
    // name typed then is the one read.
    await play(page, [[{ text: "2" }, { key: "Enter" }]], failures);
    await waitGame(page);
    await page.evaluate(() => window.vask.paste("n".repeat(5 << 20)));
    await waitGame(page);
    await chord(page, "Control", "KeyU");
    await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    workBounded((await gameState(page)).most,
                failures, "Ctrl+U after a 5 MB paste");
    const lines = await screen(page);
    if (lines[lines.length - 1] !== THANKS_SAM) {
      failures.push("after Ctrl+U the name read is not Sam: " +
                    JSON.stringify(lines[lines.length - 1].slice(0, 80)));
    }
  },
  async "scripts-off"(page, failures) {
    // Opened (by main) with scripts off: the page says what it is and how
    // to play it.
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    for (const words of ["vask-rpg", "JavaScript", "browser"]) {
      if (!heard(tree, words)) {
        failures.push("with scripts off the page does not say " +
                      JSON.stringify(words));
      }
    }
  },
  async "no-webassembly"(page, failures) {
    // Opened (by main) without WebAssembly: the page says the browser
    // cannot run the game.
    const said = await page.evaluate(() => {
      const note = document.getElementById("cannot");
      return note && note.checkVisibility() ? note.textContent : "";
    });
    if (!said.includes("cannot run the game")) {
      failures.push("without WebAssembly the page says nothing of it");
    }
  },
  async "hidden-tab"(page, failures) {
    // A paste is taken in slices, and the game's reads hand the page back,
    // without a timer between them (a hidden tab runs timers a second or
    // more apart): with no short timer ever firing, a 1 MB name still
    // reaches the game and comes back whole. The terminal's drawing and
    // the live region may wait for a visible tab.
    await play(page, [[{ text: "2" }, { key: "Enter" }]], failures);
    await waitGame(page);
    const name = "n".repeat(1 << 20);
    await captureOutput(page);
    await page.evaluate((name) => {
      const start = window.setTimeout;
      window.setTimeout = (fn, ms, ...rest) =>
        ms >= 100 ? start(fn, ms, ...rest) : 0;
      window.vask.paste(name + "\n");
    }, name);
    const ended = await page.waitForFunction(() => window.vask.state().ended,
      { timeout: WAIT_MS }).then(() => true, () => false);
    const tail = (await outputSince(page)).slice(-100);
    if (!ended || !tail.endsWith(name.slice(-50) + "\n")) {
      failures.push("with no short timer firing, a 1 MB name " + (ended
        ? "came back as ..." + JSON.stringify(tail.slice(-40))
        : "did not reach the game's end"));
    }
  },
  async colours(page, failures) {
    // A selection stands out at 3:1 or more; in forced colours (Windows'
    // high contrast, emulated) so do the cursor where typing goes, a
    // selection and the focus, in the system's colours.
    const look = () => page.evaluate(async () => {
      const t = window.vask.terminal;
      t.selectAll();
      // Drawn in the next frame.
      await new Promise((resolve) => requestAnimationFrame(() =>
        requestAnimationFrame(resolve)));
      const style = (selector) => {
        const found = document.querySelector(selector);
        return found ? getComputedStyle(found) : {};
      };
      const seen = {
        background: style(".xterm-viewport").backgroundColor,
        page: style("body").backgroundColor,
        cursor: style(".xterm-cursor").backgroundColor ?? "none drawn",
        selection: style(".xterm-selection div").backgroundColor ??
          "none drawn",
        ring: style("#terminal").outlineStyle,
        ringColour: style("#terminal").outlineColor,
      };
      t.clearSelection();
      return seen;
    });
    const holds = (seen, what, forced) => {
      const is = (name, colour) => {
        const ratio = /^rgb/.test(colour) ? contrast(colour, seen.background)
          : 0;
        if (!(ratio >= 3)) {
          failures.push(what + ": the " + name + " (" + colour + ") is " +
                        ratio.toFixed(2) + ":1 against " + seen.background);
        }
      };
      is("selection", seen.selection);
      if (!forced && seen.page !== seen.background) {
        failures.push(what + ": the terminal's background (" +
                      seen.background + ") is not the page's (" + seen.page +
                      ")");
      }
      if (forced) {
        is("cursor", seen.cursor);
        if (seen.ring === "none") failures.push(what + ": no focus ring");
        else is("focus ring", seen.ringColour);
      }
    };
    await waitGame(page);
    await page.click("#terminal");
    holds(await look(), "the page's colours", false);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", {
      features: [{ name: "forced-colors", value: "active" }] });
    await page.waitForFunction(() =>
      matchMedia("(forced-colors: active)").matches);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    holds(await look(), "forced colours", true);
    await page.evaluate(() => document.activeElement.blur());
    const away = await look();
    if (away.ring !== "none") {
      failures.push("forced colours: the terminal's focus ring shows " +
                    "without the focus");
    }
  },
  async "last-words"(page, failures) {
    // Play again takes the focus once the live region has the farewell;
    // Enter on it at once gives a game whose live region holds that game
    // alone.
    await page.evaluate(() => {
      document.getElementById("again").addEventListener("focus", () => {
        window.vaskHeard = document.querySelector("[role=log]").textContent;
      });
    });
    await play(page, [[{ text: "2" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    await page.keyboard.press("Enter");
    const heardFirst = await page.evaluate(() => window.vaskHeard);
    if (!heardFirst?.includes(THANKS_SAM)) {
      failures.push("Play again had the focus before the live region " +
                    "said " + JSON.stringify(THANKS_SAM) + ": it held ..." +
                    JSON.stringify((heardFirst ?? "").slice(-60)));
    }
    await waitGame(page);
    await page.waitForFunction(() =>
      document.querySelector("[role=log]").childElementCount > 0,
    { timeout: WAIT_MS }).catch(() => {});
    const first = await page.evaluate(() =>
      document.querySelector("[role=log]").firstElementChild?.textContent);
    if (!first?.startsWith(TEXTS.intro.split("\n")[0])) {
      failures.push("the new game's live region starts with " +
                    JSON.stringify((first ?? "").slice(0, 80)));
    }
  },
  async "ctrl-c-and-play-again"(page, failures) {
    await play(page, [[{ text: "1" }, { key: "Enter" }]], failures);
    const stopped = await quitAtPrompt(page, "KeyC", "^C", failures);
    if (!stopped) {
      return;
    }
    // The ended game takes no more input (the keyboard's focus is on Play
    // again: give it back to the terminal first).
    // (screen() reads the terminal once what the keys wrote is drawn.)
    await page.click("#terminal");
    await press(page, [{ text: "1" }, { key: "Enter" }]);
    sameScreen(await screen(page), stopped, failures, "the stopped game");
    if (!(await page.$eval("#again", (b) => !b.hidden))) {
      failures.push("no Play again button after the game");
    }
    await page.click("#again");
    if (await waitGame(page) !== "prompt") {
      failures.push("Play again shows no first prompt");
      return;
    }
    sameScreen(await screen(page), FIRST_SCREEN, failures,
               "a fresh game after Play again");
    await play(page, [[{ text: "2" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
};

// Reports the scenario skipped (CTest's code 77, a failure where every
// test must run), and why, to the log CTest prints after the tests.
function skip(reason) {
  console.log("skipped: " + reason);
  if (process.env.VASK_SKIP_LOG) {
    appendFileSync(process.env.VASK_SKIP_LOG,
                   (process.env.VASK_TEST_NAME ?? "?") + ": " + reason + "\n");
  }
  process.exit(77);
}

// Opens the page in a new tab of BROWSER, as openPage does; OPTIONS also:
// slowLoad, the module held back LOAD_DELAY_MS (window.vaskCompiled then
// tells when it has come); noWasm, a browser without WebAssembly.
function open(browser, failures, options = {}) {
  let before;
  if (options.slowLoad) {
    before = [(ms) => {
      const compile = WebAssembly.compile;
      WebAssembly.compile = (bytes) => {
        window.vaskCompiled = new Promise((resolve) => {
          setTimeout(() => resolve(compile(bytes)), ms);
        });
        return window.vaskCompiled;
      };
    }, LOAD_DELAY_MS];
  } else if (options.noWasm) {
    before = [() => { delete window.WebAssembly; }];
  }
  return openPage(browser, args.page, failures, { ...options, before });
}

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
//   {"op": "finish"} {"failures": [...]}, and the browser closes.
// The first line says {"ready": true, "cols", "rows", "font": its size,
// "drawn": a row's height on screen, "right": the terminal's right edge,
// "width": the window's}, or {"skip": why}
// where the engine is missing. --view WIDTHxHEIGHT[@SCALE][,touch] (or a
// name of VIEWS in page-driver.mjs) opens the page at that size.
async function remote() {
  const reply = (answer) => process.stdout.write(JSON.stringify(answer) +
                                                 "\n");
  if (!findBrowser(args.engine)) {
    reply({ skip: NEEDS[args.engine] });
    return;
  }
  const failures = [];
  const browser = await launchBrowser(args.engine);
  try {
    const page = await open(browser, failures, {
      served: args.served,
      view: args.view,
    });
    // As a person would, where the engine gives the page no focus of its own.
    if (args.engine === "firefox") await page.click("#terminal");
    reply(await page.evaluate(() => {
      const row = document.querySelector(".xterm-rows > div")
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
    }));
    for await (const line of createInterface({ input: process.stdin })) {
      const move = JSON.parse(line);
      if (move.op === "wait") {
        const waiting = await waitGame(page, move.ms);
        reply({ waiting, ...(await gameState(page)) });
      } else if (move.op === "type") {
        await press(page, keysOf(move.text), move.inserted);
        reply({});
      } else if (move.op === "paste") {
        await page.evaluate((t) => window.vask.paste(t),
                            move.text.replaceAll("\r", "\n"));
        reply({});
      } else if (move.op === "again") {
        // Play again has the focus once the game has ended: Enter.
        await page.keyboard.press("Enter");
        reply({});
      } else if (move.op === "lines") {
        reply({ lines: await screen(page) });
      } else if (move.op === "finish") {
        const { ended } = await gameState(page);
        if (ended && (await page.evaluate(() =>
          document.getElementById("again").hidden))) {
          failures.push("no Play again button once the game has ended");
        }
        reply({ failures });
        break;
      }
    }
  } finally {
    await browser.close();
  }
}

// The contrast of two CSS colours (rgb(...)), by WCAG's formula.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [dark, light] = [luminance(a), luminance(b)].sort((x, y) => x - y);
  return (light + 0.05) / (dark + 0.05);
}

// Where the page's parts are, and whether it fits its window: the page
// scrolls not, the terminal's last column is clear of its scroll bar, the
// terminal's focus ring (outline and offset, as page.css keeps room for it)
// is whole, and Play
// again's (6 px), where it shows, is in view; the hint to scroll back shows
// once the story has scrolled off.
async function fits(page, failures, when) {
  const seen = await page.evaluate(() => {
    const t = window.vask.terminal;
    const box = (e, grow = 0) => {
      const r = e.getBoundingClientRect();
      return { left: r.left - grow, top: r.top - grow, right: r.right + grow,
               bottom: r.bottom + grow };
    };
    const viewport = t.element.querySelector(".xterm-viewport");
    const cell = window.vask.cell().width;
    const again = document.getElementById("again");
    return {
      page: [document.documentElement.scrollWidth,
             document.documentElement.scrollHeight],
      window: [window.innerWidth, window.innerHeight],
      lastColumn: t.element.querySelector(".xterm-screen")
        .getBoundingClientRect().left + t.cols * cell,
      clear: box(viewport).left + viewport.clientWidth,
      ring: box(document.getElementById("terminal"), parseFloat(
        getComputedStyle(document.documentElement)
          .getPropertyValue("--ring-room"))),
      clip: box(document.getElementById("screen")),
      again: again.hidden ? null : box(again, 6),
      scrolled: t.buffer.active.baseY > 0,
      hint: !!document.getElementById("hint")?.checkVisibility(),
    };
  });
  const [width, height] = seen.window;
  const inside = (b, c) => b.left >= c.left - 0.5 && b.top >= c.top - 0.5 &&
    b.right <= c.right + 0.5 && b.bottom <= c.bottom + 0.5;
  const view = { left: 0, top: 0, right: width, bottom: height };
  const wrong = [];
  if (seen.page[0] > width || seen.page[1] > height) {
    wrong.push("the page is " + seen.page.join("x") + " in a window of " +
               width + "x" + height);
  }
  if (seen.lastColumn > seen.clear + 0.5) {
    wrong.push("the last column ends at " + seen.lastColumn.toFixed(1) +
               " px, under the scroll bar from " + seen.clear.toFixed(1));
  }
  if (!inside(seen.ring, seen.clip) || !inside(seen.ring, view)) {
    wrong.push("the terminal's focus ring " + JSON.stringify(seen.ring) +
               " is cut (the screen " + JSON.stringify(seen.clip) + ")");
  }
  if (seen.again && !inside(seen.again, view)) {
    wrong.push("Play again with its ring " + JSON.stringify(seen.again) +
               " is not wholly in view");
  }
  if (seen.scrolled !== seen.hint) {
    wrong.push("the story has " + (seen.scrolled ? "" : "not ") +
               "scrolled off, but the hint to scroll back " +
               (seen.hint ? "shows" : "does not show"));
  }
  for (const w of wrong) failures.push(when + ": " + w);
}

// The page's own scenarios that run in windows of every size (--view).
const BY_SIZE = {
  async fit(page, failures) {
    await waitGame(page);
    await fits(page, failures, "at the first prompt");
    // Where the story has scrolled off, Shift+PageUp scrolls back to it and
    // Shift+PageDown forward again.
    const at = () => page.evaluate(() => window.vask.terminal.buffer.active
      .viewportY);
    const bottom = await at();
    if (bottom > 0) {
      await chord(page, "Shift", "PageUp");
      const back = await at();
      await chord(page, "Shift", "PageDown");
      if (!(back < bottom) || (await at()) !== bottom) {
        failures.push("Shift+PageUp and Shift+PageDown took the view from " +
                      "row " + bottom + " to " + back + " and " + (await at()));
      }
    }
    const colour = await page.evaluate(() => getComputedStyle(document
      .querySelector(".xterm-viewport")).scrollbarColor);
    if (!colour || colour === "auto") {
      failures.push("the terminal's scroll bar is drawn in the engine's " +
                    "colours, not the page's");
    }
    await play(page, [[{ text: "1" }, { key: "Enter" }],
                      [{ text: "1 1" }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    await fits(page, failures, "at the end");
  },
};

// The engines each scenario of the page's own runs in, where not Chromium
// alone.
const ENGINES = {
  "editing-keys": ["chromium", "firefox", "webkit"],
  "shift-tab": ["chromium", "firefox", "webkit"],
  "after-play-again": ["chromium", "firefox"],
};

async function main() {
  if (args.list) {
    // ENGINE/NAME, one for each engine a scenario runs in.
    console.log(Object.keys(OWN).flatMap((name) =>
      (ENGINES[name] ?? ["chromium"]).map((e) => e + "/" + name)).join(";"));
    return;
  }
  if (args.remote) {
    await remote();
    return;
  }
  const own = OWN[scenario] ?? BY_SIZE[scenario];
  if (!own) fail(["no such scenario of the page's own"]);
  const failures = [];
  const engine = args.engine;
  if (!findBrowser(engine)) skip(NEEDS[engine]);
  // Scroll bars that take room, as on a desktop (headless Chromium hides
  // them unless told).
  const browser = await launchBrowser(engine, args.scrollbars && engine ===
    "chromium" ? { ignoreDefaultArgs: ["--hide-scrollbars"] } : {});
  try {
    const served = ["copy", "paste-keys", "copy-nothing"].includes(scenario);
    const page = await open(browser, failures, {
      view: args.view ?? (["phone", "turn-the-phone"].includes(scenario)
        ? "phone" : undefined),
      slowLoad: scenario === "ctrl-c-while-loading",
      noWasm: scenario === "no-webassembly",
      scriptsOff: scenario === "scripts-off",
      served,
      clipboard: served,
      axe: scenario === "screen-reader",
    });
    // As a person would, where the engine gives the page no focus of its own.
    if (engine === "firefox") {
      await page.click("#terminal");
    }
    // A page unlike the one the scenario expects ends it with a failure
    // that says where, not with a crash.
    await own(page, failures, engine).catch((error) => {
      failures.push("the scenario stopped: " + error.message);
    });
  } finally {
    await browser.close();
  }
  if (failures.length) fail(failures);
}

await main();
