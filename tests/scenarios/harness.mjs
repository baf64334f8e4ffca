// What the page's own scenarios share: pressing keys, playing turns,
// reading the screen and the game's output, comparing screens, and the
// checks several scenarios make (work bounded, fit, contrast, axe).
import { createHash } from "node:crypto";
import { appendFileSync, existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { YIELD_EVERY_READS } from "../../web/host/wasi-host.js";
import { PIECE } from "../../web/page/output.js";
import { DOM } from "../../web/page/xterm-insides.js";
import { SLICE } from "../../web/page/pacing.js";
import { WAIT_MS, gameState, screen, viewport, waitEnd, waitGame }
  from "../../tools/page-driver.mjs";
import { CHOICE, FIRST_SCREEN, KICKS_TO_WIN, PROMPTS, RULES, TEXTS,
         UPDATE, caseWithName, kicked, kicks, screenOf, turn } from "../../tools/texts.mjs";

export { CHOICE, DOM, FIRST_SCREEN, KICKS_TO_WIN, PROMPTS, RULES, TEXTS, WAIT_MS,
         gameState, kicked, kicks, screen, turn, viewport, waitEnd,
         waitGame };

export const GOOD = TEXTS.good.split("\n")[0].trimEnd();
export const THANKS_SAM = TEXTS.thanks + "Sam";
export const CASES = fileURLToPath(new URL("../cases/", import.meta.url));

/**
 * Presses KEYS; their text typed as key presses, or INSERTED without key
 * events, as on-screen keyboards and input methods send it.
 * @param {TestPage} page
 * @param {KeyPress[]} keys
 */
export async function press(page, keys, inserted = false) {
  for (const key of keys) {
    if (key.text && inserted) {
      for (const ch of key.text) await page.keyboard.sendCharacter(ch);
    } else if (key.text) {
      await page.keyboard.type(key.text);
    } else if (key.key) {
      await page.keyboard.press(key.key);
    } else {
      await page.keyboard.down("Control");
      await page.keyboard.press(/** @type {KeyName} */ (key.ctrl));
      await page.keyboard.up("Control");
    }
  }
}

/**
 * Presses Ctrl+KEY at the fight's prompt: the game must end at once with
 * ECHO after the prompt. Returns the screen, or null when it did not end.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {KeyName} key
 * @param {string} echo
 */
export async function quitAtPrompt(page, key, echo, failures) {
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

/**
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {KeyPress[][]} steps
 */
export async function play(page, steps, failures) {
  for (const [n, keys] of steps.entries()) {
    const state = await waitGame(page);
    if (state !== "prompt") {
      failures.push("step " + (n + 1) + ": " + (state === "ended"
        ? "the game has ended (the scenario's moves follow the rules of " +
          "tests/fight.json)" : "no prompt waiting after " + WAIT_MS +
        " ms") + "; the screen ends:\n" + screenEnd(await screen(page)));
      return false;
    }
    await press(page, keys);
  }
  return true;
}

/**
 * A unified diff of two lists of lines, with CONTEXT lines around each
 * change ("|" marks where each line ends).
 * @param {string[]} expected
 * @param {string[]} actual
 */
export function diffLines(expected, actual, context = 2) {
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
  /** @type {Array<[string, string]>} */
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

/**
 * The test of this run that showed the same changes as DIFF already, or
 * null, noting this one (VASK_DIFF_LOG, as the Python drivers do): a text
 * changed breaks every scenario's screen the same way.
 * @param {string} diff
 */
function shownFirst(diff) {
  const log = process.env.VASK_DIFF_LOG;
  if (!log) return null;
  const changed = [...new Set(diff.split("\n").filter((line) =>
    /^[-+]/.test(line) && !/^(---|\+\+\+)/.test(line)))].sort();
  const key = createHash("sha256").update(changed.join("\n")).digest("hex")
    .slice(0, 16);
  const seen = existsSync(log) ? readFileSync(log, "utf8") : "";
  const first = seen.split("\n").find((line) => line.startsWith(key + " "));
  if (first) return first.slice(key.length + 1);
  appendFileSync(log, key + " " + (process.env.VASK_TEST_NAME ?? "?") + "\n");
  return null;
}

/**
 * Holds a screen to the one the scenario expects; a diff if it differs.
 * An expected screen made from a case's output (screenOf) names its
 * fixture, and how to bring it up to date.
 * @param {Failures} failures
 * @param {string[]} actual
 * @param {ScreenLines} expected
 * @param {string} what
 */
export function sameScreen(actual, expected, failures, what) {
  if (JSON.stringify(actual) === JSON.stringify(expected)) return;
  const diff = diffLines(expected, actual);
  if (!expected.fixture) {
    failures.push("the screen is not " + what + "'s:\n" + diff);
    return;
  }
  const first = shownFirst(diff);
  failures.push("the screen is not " + what + "'s: the output differs " +
    "from " + expected.fixture + (first ? " with the same changes as " +
    first + " (shown there)" : ":\n" + diff + "\n") + "; if the change is " +
    "meant, run update-expected (" + UPDATE + ")");
}

/**
 * The last ROWS of the screen LINES, for a failure to show where the game
 * stood (the screen's differences show in its own diff).
 * @param {string[]} lines
 */
export function screenEnd(lines, rows = 6) {
  const above = lines.length - rows;
  return (above > 0 ? ["(" + above + " rows above)"] : [])
    .concat(lines.slice(-rows)).join("\n");
}

/**
 * @param {TestPage} page
 * @param {Failures} failures
 */
export async function gameOver(page, failures) {
  if (!(await waitEnd(page))) {
    failures.push("the game did not end; the screen ends:\n" +
                  screenEnd(await screen(page)));
    return;
  }
  const { status } = await gameState(page);
  if (status !== 0) failures.push("exit status " + status + ", expected 0");
  await nothingInvitesTyping(page, failures);
}

/**
 * After the game: the answer field is neither in the Tab order nor offered
 * to a screen reader, and the terminal draws no cursor.
 * @param {TestPage} page
 * @param {Failures} failures
 */
export async function nothingInvitesTyping(page, failures) {
  const field = await page.evaluate(() => {
    const f = document.getElementById("line");
    return { shown: f.checkVisibility(), focused: document.activeElement === f };
  });
  if (field.shown || field.focused) {
    failures.push("after the game the answer field is still " +
                  (field.focused ? "focused" : "there to Tab to and type in"));
  }
  if (!(await until(page, (dom) => !document.querySelector(
    "#terminal " + dom.rows + " " + dom.cursor), DOM))) {
    failures.push("after the game the terminal still draws its cursor");
  }
}

/**
 * The characters drawn in the rows in view that stand more than 1 px from
 * their column (the row's left plus the column times the cell's width), a
 * few of each row, as "row R col C 'x' +D px".
 * @param {TestPage} page
 */
export function misplacedLetters(page) {
  return page.evaluate((dom) => {
    const t = window.vask.terminal;
    const width = window.vask.cell().width;
    /** @type {string[]} */
    const off = [];
    const rows = t.element.querySelectorAll(dom.rows + " > div");
    rows.forEach((row, y) => {
      const left = row.getBoundingClientRect().left;
      const walk = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
      let col = 0;
      let shown = 0;
      for (let node = /** @type {Text} */ (walk.nextNode()); node;
           node = /** @type {Text} */ (walk.nextNode())) {
        for (let i = 0; i < node.data.length; i++, col++) {
          if (/\s/.test(node.data[i]) || shown >= 3) continue;
          const range = document.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const d = range.getBoundingClientRect().left - (left + col * width);
          if (Math.abs(d) > 1) {
            off.push("row " + y + " col " + col + " '" + node.data[i] +
                     "' " + (d > 0 ? "+" : "") + d.toFixed(1) + " px");
            shown++;
          }
        }
      }
    });
    return off;
  }, DOM);
}

/**
 * Where Copy and Paste are while they show (WHEN says when): at least 44 px
 * tall, in the lower half of the visual viewport and inside it (above an
 * on-screen keyboard), and over no character drawn in the rows in view.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {string} when
 */
export async function touchButtonsPlaced(page, failures, when) {
  const seen = await page.evaluate((dom) => {
    const box = (/** @type {DOMRect} */ r) => ({ left: r.left, top: r.top,
                                               right: r.right,
                          bottom: r.bottom, height: r.height });
    const rows = [];
    for (const row of window.vask.terminal.element
      .querySelectorAll(dom.rows + " > div")) {
      if (!row.textContent.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(row);
      for (const r of range.getClientRects()) rows.push(box(r));
    }
    const view = window.visualViewport;
    return {
      height: view ? view.height : window.innerHeight,
      top: view ? view.offsetTop : 0,
      rows,
      buttons: /** @type {const} */ (["copy", "paste"])
        .map((id) => document.getElementById(id))
        .filter((b) => !b.hidden)
        .map((b) => ({ id: b.id, ...box(b.getBoundingClientRect()) })),
    };
  }, DOM);
  if (!seen.buttons.length) {
    failures.push(when + ": neither Copy nor Paste shows");
  }
  for (const b of seen.buttons) {
    const name = b.id[0].toUpperCase() + b.id.slice(1);
    if (b.height < 44) {
      failures.push(when + ": " + name + " is " + b.height + " px tall");
    }
    if (b.top < seen.top + seen.height / 2 ||
        b.bottom > seen.top + seen.height + 0.5) {
      failures.push(when + ": " + name + " is at y " + b.top.toFixed(0) +
                    "-" + b.bottom.toFixed(0) + ", not in the lower half of " +
                    "the " + seen.height.toFixed(0) + " px in view");
    }
    const over = seen.rows.filter((r) => r.left < b.right && b.left < r.right &&
                                  r.top < b.bottom && b.top < r.bottom);
    if (over.length) {
      failures.push(when + ": " + name + " covers text drawn at y " +
                    over.map((r) => r.top.toFixed(0)).join(", "));
    }
  }
}

/**
 * Plays the game at its prompt to the shortest end: 2, and Vask is shot;
 * then the name Sam.
 * @param {TestPage} page
 * @param {Failures} failures
 */
export async function endWithAShot(page, failures) {
  await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }],
                    [{ text: "Sam" }, { key: "Enter" }]], failures);
  await gameOver(page, failures);
}

/**
 * Keeps what the game writes from now on (its text, not the echo), for
 * outputSince.
 * @param {TestPage} page
 */
export function captureOutput(page) {
  return page.evaluate(() => {
    if (!window.vaskOutput) {
      window.vask.onOutput((text) => window.vaskOutput.push(text));
    }
    window.vaskOutput = [];
  });
}

/**
 * What the game wrote since captureOutput.
 * @param {TestPage} page
 */
export function outputSince(page) {
  return page.evaluate(() => window.vaskOutput.join(""));
}

/**
 * A name of LENGTH printable bytes that change along it, so that a piece
 * written over it or lost shows.
 * @param {number} length
 */
export function longName(length) {
  let name = "";
  for (let n = 0; name.length < length; n++) name += n + "/";
  return name.slice(0, length);
}

/**
 * Gives NAME at the name prompt, typed or pasted (WAY), in PARTS each but
 * the last handed to the game by Ctrl-D, then ends it with END ("enter", or
 * "ctrl-d" twice); the game must end and write back, after its first prompt,
 * what the terminal's transcript (shot-at-first-prompt) shows with this
 * name.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {string} name
 * @param {"typed" | "pasted"} way
 */
export async function nameBack(page, name, way, failures, parts = 1, end = "enter") {
  const shot = caseWithName(join(CASES, "shot-at-first-prompt"));
  const input = shot.input("");
  const expected = shot.output(name);
  await captureOutput(page);
  await press(page, [{ text: input.slice(0, input.indexOf("\n")) },
                     { key: "Enter" }]);
  await waitGame(page);
  const ctrlD = () => press(page, [{ ctrl: "KeyD" }]);
  // Until the game has read what Ctrl-D handed it and waits again.
  const taken = () => waitGame(page, 120000);
  const size = Math.ceil(name.length / parts);
  for (let at = 0; at < name.length; at += size) {
    const part = name.slice(at, at + size);
    if (way === "typed") await insertText(page, "chromium", part);
    else await pasteText(page, part);
    if (at + size < name.length) {
      await ctrlD();
      await taken();
    }
  }
  if (end === "enter") {
    await page.keyboard.press("Enter");
  } else {
    await ctrlD();
    await taken();
    await ctrlD();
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

/**
 * Where the word WORD is drawn on the last row that shows it (a point
 * inside its second character), or null.
 * @param {TestPage} page
 * @param {string} word
 */
export function wordAt(page, word) {
  return page.evaluate((word, dom) => {
    const t = window.vask.terminal;
    const b = t.buffer.active;
    for (let y = b.baseY + t.rows - 1; y >= b.viewportY; y--) {
      const x = b.getLine(y)?.translateToString(true).lastIndexOf(word) ??
        -1;
      if (x >= 0) {
        const cell = window.vask.cell();
        const box = t.element.querySelector(dom.screen)
          ?.getBoundingClientRect() ?? new DOMRect();
        return { x: box.left + (x + 1.5) * cell.width,
                 y: box.top + (y - b.viewportY + 0.5) * cell.height };
      }
    }
    return null;
  }, word, DOM);
}

/**
 * Double-clicks the word WORD on the last row that shows it; returns
 * whether one did.
 * @param {TestPage} page
 * @param {string} word
 */
export async function doubleClickWord(page, word) {
  const at = await wordAt(page, word);
  if (at) await page.mouse.click(at.x, at.y, { clickCount: 2 });
  return at !== null;
}

/**
 * Runs axe-core on the page; puts each rule it finds broken in FAILURES.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {string} when
 */
export async function axeClean(page, failures, when) {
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
export const MOST_IN_A_TASK = { taken: 2 * SLICE, echoed: 4 * SLICE,
                                reads: YIELD_EVERY_READS, shown: PIECE };
/**
 * @param {Failures} failures
 * @param {Record<string, number>} most
 * @param {string} what
 */
export function workBounded(most, failures, what) {
  for (const [work, bound] of Object.entries(MOST_IN_A_TASK)) {
    if (!(most[work] <= bound)) {
      failures.push(what + ": " + most[work] + " " + work + " in one task, " +
                    "more than " + bound);
    }
  }
}

/**
 * Finds the first node of the accessibility tree under NODE that IS.
 * @param {AXNode | null} node
 * @param {(node: AXNode) => boolean} is
 * @returns {AXNode | null}
 */
export function findNode(node, is) {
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
export const heard = (/** @type {AXNode | null} */ node,
                      /** @type {string} */ text) =>
  !!findNode(node, (n) => (n.name ?? "").includes(text));

export const pause = (/** @type {number} */ ms) =>
  new Promise((resolve) => setTimeout(resolve, ms));
export const THREE_KICKS = join(CASES, "three-kicks");
export const SHOT = join(CASES, "shot-at-first-prompt");

/**
 * Types TEXT as an Android soft keyboard does: a keydown of keyCode 229
 * that names no key, then the text inserted AFTER ms later, in a task of
 * its own; Enter is a key of its own.
 * @param {TestPage} page
 * @param {string} text
 * @param {number} after
 */
export async function softType(page, text, after) {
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

/**
 * Composes WORD a letter at a time, as an input method or a phone's
 * keyboard does, and commits it.
 * @param {TestPage} page
 * @param {string} word
 */
export async function compose(page, word) {
  const cdp = await page.createCDPSession();
  for (let n = 1; n <= word.length; n++) {
    await cdp.send("Input.imeSetComposition", { text: word.slice(0, n),
      selectionStart: n, selectionEnd: n });
  }
  await cdp.send("Input.insertText", { text: word });
}

/**
 * Pastes TEXT as a person does: onto the clipboard, then Ctrl+V. The page
 * must be served with the clipboard open to it (WHERE's served).
 * @param {TestPage} page
 * @param {string} text
 */
export async function pasteText(page, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await chord(page, "Control", "KeyV");
}

/**
 * Drops TEXT on the terminal as a drag from another window does (CDP's
 * drag events, over the terminal's middle).
 * @param {TestPage} page
 * @param {string} text
 */
export async function dropText(page, text) {
  const cdp = await page.createCDPSession();
  const at = await page.$eval("#terminal", (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  const data = { items: [{ mimeType: "text/plain", data: text }],
                 dragOperationsMask: 1 };
  for (const type of /** @type {const} */ (["dragEnter", "dragOver",
                                           "drop"])) {
    await cdp.send("Input.dispatchDragEvent", { type, ...at, data });
  }
}

/**
 * Inserts TEXT into the focused element as an on-screen keyboard, an input
 * method, a suggestion or dictation does, without key events: CDP's
 * Input.insertText in Chromium, the insertText command elsewhere; the page
 * gets it as a browser's beforeinput either way. Firefox and WebKit make
 * the line ends of inserted text spaces, so there text of many lines comes
 * as a paste brings it to a field: a beforeinput of insertFromPaste.
 * @param {TestPage} page
 * @param {Engine} engine
 * @param {string} text
 */
export async function insertText(page, engine, text) {
  if (engine === "chromium") {
    const cdp = await page.createCDPSession();
    await cdp.send("Input.insertText", { text });
  } else {
    await page.evaluate((t) => {
      if (!/[\r\n]/.test(t)) {
        document.execCommand("insertText", false, t);
        return;
      }
      document.activeElement?.dispatchEvent(new InputEvent("beforeinput", {
        inputType: "insertFromPaste", data: t, bubbles: true,
        cancelable: true }));
    }, text);
  }
}

/**
 * Presses NAME with the key MODIFIER held down.
 * @param {TestPage} page
 * @param {KeyName} modifier
 * @param {KeyName} name
 */
export async function chord(page, modifier, name) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(name);
  await page.keyboard.up(modifier);
}

// The screen of a transcript case (see screenOf) at the page's columns.
export const screenAt = async (/** @type {TestPage} */ page,
  /** @type {string} */ path, /** @type {Array<string | null>} */ answers) =>
  screenOf(path, answers,
  await page.evaluate(() => window.vask.terminal.cols));

// The line typed so far, as a screen reader reads it: the value of the
// field labelled for answers (null where there is none).
export const fieldValue = (/** @type {TestPage} */ page) => page.evaluate(() =>
  /** @type {HTMLInputElement | null} */ (document.querySelector(
    "[aria-label='Your answer to the game']"))?.value ?? null);

/**
 * The contrast of two CSS colours (rgb(...)), by WCAG's formula.
 * @param {string} a
 * @param {string} b
 */
export function contrast(a, b) {
  const luminance = (/** @type {string} */ colour) => {
    const [r, g, b] = (colour.match(/[\d.]+/g) ?? []).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [dark, light] = [luminance(a), luminance(b)].sort((x, y) => x - y);
  return (light + 0.05) / (dark + 0.05);
}

/**
 * Where the page's parts are, and whether it fits its window: the page
 * scrolls not, the terminal's last column is clear of its scroll bar, the
 * terminal's focus ring (outline and offset, as page.css keeps room for it)
 * is whole, and the rings of Play again and Save the story (6 px), where
 * they show, are in view; the hint to scroll back shows once the story has
 * scrolled off.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {string} when
 */
export async function fits(page, failures, when) {
  const seen = await page.evaluate((dom) => {
    const t = window.vask.terminal;
    const box = (/** @type {Element | null} */ e, grow = 0) => {
      const r = e?.getBoundingClientRect() ?? new DOMRect();
      return { left: r.left - grow, top: r.top - grow, right: r.right + grow,
               bottom: r.bottom + grow };
    };
    // Where the terminal's own scroll bar begins, where it is drawn.
    const bar = t.element.querySelector(dom.scrollBar);
    const drawn = bar && getComputedStyle(bar).display !== "none";
    const cell = window.vask.cell().width;
    const again = document.getElementById("again");
    return {
      page: [document.documentElement.scrollWidth,
             document.documentElement.scrollHeight],
      window: [window.innerWidth, window.innerHeight],
      lastColumn: box(t.element.querySelector(dom.screen)).left +
        t.cols * cell,
      clear: drawn ? box(bar).left
        : box(t.element.querySelector(dom.background)).right,
      ring: box(document.getElementById("terminal"), parseFloat(
        getComputedStyle(document.documentElement)
          .getPropertyValue("--ring-room"))),
      clip: box(document.getElementById("screen")),
      again: again.hidden ? null : box(again, 6),
      save: again.hidden ? null : box(document.getElementById("save"), 6),
      scrolled: t.buffer.active.baseY > 0,
      hint: !document.getElementById("hint").hidden,
      hintBox: (() => {
        const h = document.getElementById("hint");
        const r = h.getBoundingClientRect();
        return { ...box(h), width: r.width, whole: h.scrollWidth <=
                 h.clientWidth + 0.5 && h.scrollHeight <= h.clientHeight + 0.5 };
      })(),
    };
  }, DOM);
  const [width, height] = seen.window;
  /**
   * @typedef {{ left: number, top: number, right: number, bottom: number }}
   *   Box
   */
  const inside = (/** @type {Box} */ b, /** @type {Box} */ c) =>
    b.left >= c.left - 0.5 && b.top >= c.top - 0.5 &&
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
  if (seen.save && !inside(seen.save, view)) {
    wrong.push("Save the story with its ring " + JSON.stringify(seen.save) +
               " is not wholly in view");
  }
  if (seen.hint && (!(seen.hintBox.width > 0) || !seen.hintBox.whole ||
                    !inside(seen.hintBox, view))) {
    wrong.push("the hint to scroll back is cut: " +
               JSON.stringify(seen.hintBox));
  }
  if (seen.scrolled !== seen.hint) {
    wrong.push("the story has " + (seen.scrolled ? "" : "not ") +
               "scrolled off, but the hint to scroll back " +
               (seen.hint ? "shows" : "does not show"));
  }
  for (const w of wrong) failures.push(when + ": " + w);
}

/**
 * Until the terminal has parsed all it was given, and all the page wrote
 * in answer (a line drawn anew after a resize).
 * @param {TestPage} page
 */
export function settled(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const t = window.vask.terminal;
    t.write("", () => t.write("", () => resolve(undefined)));
  }));
}

/**
 * Waits (at most WAIT_MS) until fn(arg), run in the page, is true.
 * @param {TestPage} page
 * @param {(arg: any) => boolean} fn
 * @param {unknown} [arg]
 */
export async function until(page, fn, arg) {
  for (const started = Date.now(); Date.now() - started < WAIT_MS;) {
    if (await page.evaluate(fn, arg)) return true;
    await pause(20);
  }
  return false;
}

/**
 * The last logical line of the terminal (rows joined where they wrapped),
 * and where its cursor is in it, in cells; with the field's text and caret.
 * @param {TestPage} page
 */
export function lastLine(page) {
  return page.evaluate(() => {
    const t = window.vask.terminal;
    const b = t.buffer.active;
    const y = b.baseY + b.cursorY;
    let start = y;
    while (start > 0 && b.getLine(start)?.isWrapped) start--;
    let text = "";
    for (let row = start; row < b.length; row++) {
      const line = b.getLine(row);
      if (!line || (row > start && !line.isWrapped)) break;
      text += line.translateToString(true);
    }
    const field = /** @type {HTMLInputElement} */ (document.getElementById(
      "line"));
    return { text: text.trimEnd(), cursor: (y - start) * t.cols + b.cursorX,
             cols: t.cols, field: field.value,
             caret: field.selectionStart ?? 0 };
  });
}
