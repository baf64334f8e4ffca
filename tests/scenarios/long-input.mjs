// The page's own scenarios: long names and pastes: whole, in bounded
// work, in a hidden tab too (editing a long line: long-edits.mjs).
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  TEXTS,
  THANKS_SAM,
  WAIT_MS,
  captureOutput,
  gameOver,
  gameState,
  insertText,
  longName,
  nameBack,
  outputSince,
  pasteText,
  play,
  screen,
  waitEnd,
  waitGame,
  workBounded,
} from "./harness.mjs";
import { PIECE } from "../../web/page/output.js";

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "long-paste"(page, failures) {
    // 100 KB of idle turns: the page is handed back all along, a slice of
    // the paste and a run of the game's reads at a time (the benchmark
    // times its stalls), and the game reaches its end.
    await waitGame(page);
    const text = "0\n".repeat(50000) + CHOICE.shot + "\nSam\n";
    await pasteText(page, text);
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
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "long-names"(page, failures) {
    // Names long enough that the game's buffer for them moves many times,
    // typed or pasted, in parts that Ctrl-D hands to the game one by one
    // (so that it reads part of the name and waits), ended by Enter or by
    // Ctrl-D twice: each comes back byte for byte.
    /** @type {Array<[number, "typed" | "pasted", number, string]>} */
    const ways = [[18000, "typed", 1, "ctrl-d"], [24000, "typed", 3, "enter"],
                  [40000, "typed", 2, "ctrl-d"], [200000, "pasted", 4, "enter"],
                  [1000000, "pasted", 2, "ctrl-d"]];
    for (const [n, [length, way, parts, end]] of ways.entries()) {
      if (n > 0) await page.click("#again");
      await waitGame(page);
      await nameBack(page, longName(length), way, failures, parts, end);
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "huge-paste"(page, failures) {
    // 5 MB pasted at once: taken a slice a task, and the name comes back
    // whole.
    await waitGame(page);
    await nameBack(page, longName(5 * 1024 * 1024), "pasted", failures);
    workBounded((await gameState(page)).most,
                failures, "a 5 MB name pasted");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "huge-insert"(page, failures, engine) {
    // 5 MB given at once as an input method gives it (in Firefox, whose
    // insertText the page cannot refuse, 200,000 characters, past what a
    // task may echo), then Backspace, Home, Delete, End and a letter: taken
    // a slice a task, edited as a field is, and the name comes back as
    // edited.
    const name = longName(engine === "chromium" ? 5 * 1024 * 1024 : 200000);
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await insertText(page, engine, name);
    await waitGame(page, 120000);
    for (const key of /** @type {KeyName[]} */ (["Backspace", "Home",
                                                 "Delete", "End"])) {
      await page.keyboard.press(key);
    }
    await page.keyboard.type("q");
    await captureOutput(page);
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    const back = await outputSince(page);
    const want = TEXTS.thanks + name.slice(1, -1) + "q\n";
    if (back !== want) {
      failures.push("the edited name came back as " + back.length +
                    " characters ..." + JSON.stringify(back.slice(-20)) +
                    ", not " + want.length + " ..." +
                    JSON.stringify(want.slice(-20)));
    }
    workBounded((await gameState(page)).most, failures,
                name.length + " characters from an input method, edited");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "ctrl-c-while-the-name-comes-back"(page, failures) {
    // Ctrl-C while a 5 MB name written back is still being drawn, the game
    // already exited: the rest is dropped, the game ends there, and Play
    // again has the keyboard.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    // Typed between two pieces of the name drawn, the name already past
    // two pieces.
    const pressed = page.evaluate((piece) => new Promise((done) => {
      const between = new MessageChannel();
      between.port1.onmessage = () => {
        const { ended } = window.vask.state();
        // Ctrl+C as its key's event comes, at this very moment.
        document.getElementById("line").dispatchEvent(new KeyboardEvent(
          "keydown", { key: "c", code: "KeyC", ctrlKey: true, bubbles: true,
                       cancelable: true }));
        done(ended);
      };
      let shown = 0;
      window.vask.onOutput((text) => {
        shown += text.length;
        if (shown > 2 * piece && shown - text.length <= 2 * piece) {
          between.port2.postMessage(0);
        }
      });
    }), PIECE);
    await pasteText(page, longName(5 << 20) + "\n");
    if (await pressed) {
      failures.push("the name was drawn whole before Ctrl-C");
      return;
    }
    if (!(await waitEnd(page))) {
      failures.push("Ctrl-C while the name came back did not end the game");
      return;
    }
    const lines = await screen(page);
    if (!lines[lines.length - 1].endsWith("^C")) {
      failures.push("the screen does not end in ^C: " +
                    JSON.stringify(lines[lines.length - 1].slice(-40)));
    }
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "again") {
      failures.push("after Ctrl-C the keyboard is at " +
                    JSON.stringify(focused) + ", not Play again");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "hidden-tab"(page, failures) {
    // A paste is taken in slices, and the game's reads hand the page back,
    // without a timer between them (a hidden tab runs timers a second or
    // more apart): with no short timer ever firing, a 1 MB name still
    // reaches the game and comes back whole. The terminal's drawing and
    // the live region may wait for a visible tab.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    const name = "n".repeat(1 << 20);
    await captureOutput(page);
    await page.evaluate(() => {
      const start = window.setTimeout;
      window.setTimeout = /** @type {typeof setTimeout} */ (
        /** @type {unknown} */ ((/** @type {TimerHandler} */ fn,
          ms = 0, /** @type {unknown[]} */ ...rest) =>
          ms >= 100 ? start(fn, ms, ...rest) : 0));
    });
    await insertText(page, "chromium", name + "\n");
    const ended = await page.waitForFunction(() => window.vask.state().ended,
      { timeout: WAIT_MS }).then(() => true, () => false);
    const tail = (await outputSince(page)).slice(-100);
    if (!ended || !tail.endsWith(name.slice(-50) + "\n")) {
      failures.push("with no short timer firing, a 1 MB name " + (ended
        ? "came back as ..." + JSON.stringify(tail.slice(-40))
        : "did not reach the game's end"));
    }
  },
};

// Those that paste through the clipboard are served, which opens it.
export const WHERE = {
  "long-paste": { served: true },
  "long-names": { served: true },
  "huge-paste": { served: true },
  "huge-insert": { engines: ["chromium", "firefox"] },
  "ctrl-c-while-the-name-comes-back": { served: true },
};
