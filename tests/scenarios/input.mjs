// The page's own scenarios: typing as keyboards, input
// methods and phones type, and editing the line.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  FIRST_SCREEN,
  GOOD,
  KICKS_TO_WIN,
  PROMPTS,
  SHOT,
  TEXTS,
  THANKS_SAM,
  THREE_KICKS,
  chord,
  compose,
  fieldValue,
  gameOver,
  insertText,
  kicked,
  kicks,
  lastLine,
  play,
  press,
  sameScreen,
  screen,
  screenAt,
  settled,
  softType,
  until,
  waitGame,
} from "./harness.mjs";

const ALL = ["chromium", "firefox", "webkit"];

// Names a player could type or paste, each with what the terminal must show
// of it: its control characters visible (^X, ^[ for ESC, M-^X for C1),
// none of them obeyed.
const HOSTILE_NAMES = [
  ["A\x1b[2147483647b", "A^[[2147483647b"],
  ["\x1bc", "^[c"],
  ["\x1b[?1049h", "^[[?1049h"],
  ["\x1b[?1000h\x1b[?2004h\x1b[4h\x1b[?25l",
   "^[[?1000h^[[?2004h^[[4h^[[?25l"],
  ["\x1b]2;owned\x07", "^[]2;owned^G"],
  ["\x1b]8;;https://example.org/\x07click\x1b]8;;\x07",
   "^[]8;;https://example.org/^Gclick^[]8;;^G"],
  ["\x1b[5A\x1b[2K\x1b[1;1H\x1b[J", "^[[5A^[[2K^[[1;1H^[[J"],
  ["\x9b?1049h\x9d2;x\x9c", "M-^[?1049hM-^]2;xM-^\\"],
  ["\x01\x07X\x1f", "^A^GX^_"],
];

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "text-not-commands"(page, failures, engine) {
    // C1 controls typed in the fight show as such and act on nothing; then
    // each name above, written back by the game, is shown as text, in a
    // game of its own: no mode, title, other screen or rewritten story.
    const look = () => page.evaluate(() => ({
      modes: JSON.stringify(window.vask.terminal.modes),
      buffer: window.vask.terminal.buffer.active.type,
      title: document.title,
    }));
    const first = await look();
    await waitGame(page);
    await insertText(page, engine, "\x9b?1049h\x9d2;x\x9c");
    await settled(page);
    const typed = (await lastLine(page)).text;
    if (!typed.endsWith(PROMPTS[0].trimEnd() + " M-^[?1049hM-^]2;xM-^\\")) {
      failures.push("C1 controls typed show as " + JSON.stringify(typed));
    }
    await press(page, [{ ctrl: "KeyU" }]);
    for (const [name, shown] of HOSTILE_NAMES) {
      await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
      await waitGame(page);
      await insertText(page, engine, name + "\n");
      await gameOver(page, failures);
      // The state read, not a time: the thanks drawn, on a busy machine too.
      await until(page, (thanks) => {
        const b = window.vask.terminal.buffer.active;
        let y = b.length - 1;
        const row = (/** @type {number} */ at) => b.getLine(at);
        while (y > 0 && !row(y)?.translateToString(true)) y--;
        while (y > 0 && row(y)?.isWrapped) y--;
        return !!row(y)?.translateToString(true).startsWith(thanks);
      }, TEXTS.thanks);
      const lines = await screen(page);
      const what = "the name " + JSON.stringify(name);
      if (lines[lines.length - 1] !== TEXTS.thanks + shown) {
        failures.push(what + " ends the story with " +
                      JSON.stringify(lines[lines.length - 1]) + "; the " +
                      "screen ends:\n" + lines.slice(-5).join("\n"));
      }
      if (lines[0] !== FIRST_SCREEN[0]) {
        failures.push(what + " rewrote the story: " +
                      JSON.stringify(lines.slice(0, 3)));
      }
      const now = await look();
      if (JSON.stringify(now) !== JSON.stringify(first)) {
        failures.push(what + " changed the terminal: " + JSON.stringify(now) +
                      ", was " + JSON.stringify(first));
      }
      await page.click("#again");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "lines-by-input-method"(page, failures, engine) {
    // Lines given in one piece by an input method's commit (Chromium) or
    // an engine's insertText (Firefox: a suggestion, dictation) are lines:
    // their line ends act as Enter, though the field flattens them into
    // spaces, and three kicks and Sam win. (WebKit flattens them before it
    // tells the page of them at all.)
    await waitGame(page);
    const lines = kicks(KICKS_TO_WIN).replaceAll(" ", "\n") + "\nSam\n";
    if (engine === "chromium") {
      await compose(page, lines);
    } else {
      await page.evaluate((t) =>
        document.execCommand("insertText", false, t),
                          lines);
    }
    await gameOver(page, failures);
    const shown = await screen(page);
    if (!shown.includes(GOOD) || !shown[shown.length - 1].endsWith(THANKS_SAM)) {
      failures.push("the lines " + JSON.stringify(lines) + " did not play " +
                    "as three kicks and Sam; the screen ends:\n" +
                    shown.slice(-6).join("\n"));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "typed-ahead"(page, failures) {
    // All typed at once, as the page opens: each line waits for its read.
    await page.keyboard.type(kicks(KICKS_TO_WIN).replaceAll(" ", "\r") +
                             "\rSam\r");
    await gameOver(page, failures);
    const lines = await screen(page);
    if (!lines.includes(GOOD) ||
        !lines[lines.length - 1].endsWith(THANKS_SAM)) {
      failures.push("the typed-ahead game is not three kicks and Sam:\n" +
                    lines.join("\n"));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "soft-keyboard"(page, failures) {
    // Each character as a keyCode-229 keydown, its text inserted 0, 10 and
    // 40 ms later; the name composed as a word: each reaches the game once.
    for (const [n, after] of /** @type {const} */ ([0, 10, 40, "dictated"])
      .entries()) {
      if (n > 0) await page.click("#again");
      await waitGame(page);
      if (after === "dictated") {
        // Dictation puts in a phrase at once.
        await insertText(page, "chromium", kicks(KICKS_TO_WIN));
      } else {
        await softType(page, kicks(KICKS_TO_WIN), after);
      }
      await page.keyboard.press("Enter");
      await waitGame(page);
      await compose(page, "Sam");
      await page.keyboard.press("Enter");
      await gameOver(page, failures);
      sameScreen(await screen(page),
                 await screenAt(page, THREE_KICKS, [...kicked(KICKS_TO_WIN), "Sam"]),
                 failures, "1 1 1 and Sam " + (after === "dictated"
                   ? "dictated" : "typed " + after + " ms after their " +
                   "keydowns"));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async suggestion(page, failures) {
    // A phone's suggestion: the word typed is deleted and another put in
    // its place, as an input method does it.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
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
    sameScreen(await screen(page), await screenAt(page, SHOT, [CHOICE.shot, "Sam"]), failures,
               "Smaa corrected to Sam");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "editing-keys"(page, failures) {
    // The line is edited as a field is; keys that are no text put nothing
    // in it.
    await waitGame(page);
    await page.keyboard.type("1");
    for (const key of /** @type {KeyName[]} */ (["ArrowLeft", "ArrowRight",
      "Home", "End", "Escape", "ArrowUp", "ArrowDown", "PageUp", "PageDown",
      "F2"])) {
      await page.keyboard.press(key);
    }
    await page.keyboard.press("Enter");
    await waitGame(page);
    // The kicks that win ("1 1") typed with a stray letter before the last
    // ("1 x1"), mended in the middle; then a name mended by moving back, a
    // word taken off with Ctrl+Backspace, a selection typed over and a
    // character deleted ahead of the caret.
    const rest = kicks(KICKS_TO_WIN - 1);
    await page.keyboard.type(rest.slice(0, -1) + "x" + rest.slice(-1));
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Backspace");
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
               await screenAt(page, THREE_KICKS, [...kicked(1, KICKS_TO_WIN - 1), "Sam"]), failures,
               "the lines as edited");
  },
};

export const WHERE = {
  "text-not-commands": { engines: ALL },
  "lines-by-input-method": { engines: ["chromium", "firefox"] },
  "editing-keys": { engines: ALL },
};
