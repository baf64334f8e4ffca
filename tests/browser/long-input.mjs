// The page's own scenarios: long names and pastes: whole,
// in bounded work, in a hidden tab too.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  TEXTS,
  THANKS_SAM,
  WAIT_MS,
  captureOutput,
  chord,
  gameOver,
  gameState,
  insertText,
  longName,
  nameBack,
  outputSince,
  pasteText,
  play,
  press,
  screen,
  waitEnd,
  waitGame,
  workBounded,
} from "./harness.mjs";
import { PIECE } from "../../web/page/output.js";

// Gives NAME at the name prompt as an input method does, and edits it,
// and alike a plain field beside the page's; the line, and what the game
// writes back, are the plain field's, and no task of the page's takes more
// than its bounded share of the work.
async function editsAsAField(page, engine, name, failures) {
  const size = name.length.toLocaleString("en");
  await page.evaluate(() => {
    const plain = document.body.appendChild(document.createElement("input"));
    plain.id = "plain";
  });
  const both = async (what, act) => {
    for (const id of ["line", "plain"]) {
      await page.focus("#" + id);
      await act();
      // All of it taken, a slice a task.
      if (id === "line") await waitGame(page);
    }
    const [line, plain] = await page.evaluate(() => [window.vask.line(),
      /** @type {HTMLInputElement} */ (document.getElementById("plain"))
        .value]);
    if (line !== plain) {
      failures.push(size + " characters, " + what + ": the line holds " +
                    line.length + " characters (" +
                    JSON.stringify(line.slice(0, 10) + "..." +
                                   line.slice(-10)) + "), a plain field " +
                    plain.length + " (" + JSON.stringify(plain.slice(0, 10) +
                                                         "..." +
                                                         plain.slice(-10)) +
                    ")");
    }
  };
  const paste = () => insertText(page, engine, name);
  const keys = async (...names) => {
    for (const key of names) await page.keyboard.press(key);
  };
  await both("given", paste);
  await both("Backspace x10", () => keys(...Array(10).fill("Backspace")));
  await both("select all and a letter", async () => {
    await chord(page, "Control", "KeyA");
    await page.keyboard.type("x");
  });
  await both("given again", paste);
  await both("Home, Delete, arrows, a letter", async () => {
    await keys("Home", "Delete", "ArrowRight", "ArrowRight", "ArrowRight");
    await page.keyboard.type("y");
  });
  await both("End, ArrowLeft x3, Delete, a letter", async () => {
    await keys("End", "ArrowLeft", "ArrowLeft", "ArrowLeft", "Delete");
    await page.keyboard.type("z");
  });
  await both("select all, ArrowLeft, Delete", async () => {
    await chord(page, "Control", "KeyA");
    await keys("ArrowLeft", "Delete");
  });
  await both("End, ArrowLeft x3, Shift+Home, a letter", async () => {
    await keys("End", "ArrowLeft", "ArrowLeft", "ArrowLeft");
    await chord(page, "Shift", "Home");
    await page.keyboard.type("s");
  });
  await both("given again", paste);
  await both("Home, ArrowRight x2, Shift+End, Delete", async () => {
    await keys("Home", "ArrowRight", "ArrowRight");
    await chord(page, "Shift", "End");
    await keys("Delete");
  });
  const want = await page.$eval("#plain", (e) => e.value);
  await page.evaluate(() => document.getElementById("plain").remove());
  await page.focus("#line");
  await captureOutput(page);
  await press(page, [{ key: "Enter" }]);
  await gameOver(page, failures);
  const got = await outputSince(page);
  workBounded((await gameState(page)).most, failures,
              size + " characters given and edited");
  if (got !== TEXTS.thanks + want + "\n") {
    failures.push(size + " characters: the game wrote back " + got.length +
                  " characters, not the plain field's " + (want.length + 1));
  }
}

export const SCENARIOS = {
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
  async "long-names"(page, failures) {
    // Names long enough that the game's buffer for them moves many times,
    // typed or pasted, in parts that Ctrl-D hands to the game one by one
    // (so that it reads part of the name and waits), ended by Enter or by
    // Ctrl-D twice: each comes back byte for byte.
    /** @type {Array<[number, string, number, string]>} */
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
  async "huge-insert"(page, failures) {
    // 5 MB given at once as an input method gives it, then Backspace,
    // Home, Delete, End and a letter: taken a slice a task, edited as a
    // field is, and the name comes back as edited.
    const name = longName(5 * 1024 * 1024);
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await insertText(page, "chromium", name);
    await waitGame(page, 120000);
    for (const key of ["Backspace", "Home", "Delete", "End"]) {
      await page.keyboard.press(key);
    }
    await page.keyboard.type("q");
    await captureOutput(page);
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    const back = await outputSince(page);
    const want = TEXTS.thanks + name.slice(1, -1) + "q\n";
    if (back !== want) {
      failures.push("the edited 5 MB name came back as " + back.length +
                    " characters ..." + JSON.stringify(back.slice(-20)) +
                    ", not " + want.length + " ..." +
                    JSON.stringify(want.slice(-20)));
    }
    workBounded((await gameState(page)).most, failures,
                "a 5 MB name from an input method, edited");
  },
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
    const focused = await page.evaluate(() => document.activeElement.id);
    if (focused !== "again") {
      failures.push("after Ctrl-C the keyboard is at " +
                    JSON.stringify(focused) + ", not Play again");
    }
  },
  async "long-line-edits"(page, failures, engine) {
    // Names of 5,000, 40,000 and 200,000 characters given as an input
    // method gives them (the longer past what the page's field holds at
    // once, the longest past what a task may echo) edit as a plain field
    // given the same keys (a field beside the page's, typed into alike):
    // Backspace, select all and a letter, Home and Delete, the arrows, End,
    // select all and an arrow, Shift+Home and Shift+End; and the name the
    // game writes back is the plain field's.
    for (const [n, length] of [5000, 40000, 200000].entries()) {
      if (n > 0) await page.click("#again");
      await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
      await waitGame(page);
      await editsAsAField(page, engine, longName(length), failures);
    }
  },
  async "backspace-past-the-field"(page, failures) {
    // A line longer than the field keeps: Backspace at the field's start
    // erases on into the part ahead of it, one character a key.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    const name = longName(70000);
    await pasteText(page, name);
    await waitGame(page);
    for (let n = 0; n < 5; n++) await page.keyboard.press("Backspace");
    await captureOutput(page);
    await press(page, [{ key: "Enter" }]);
    await gameOver(page, failures);
    const got = await outputSince(page);
    if (got !== TEXTS.thanks + name.slice(0, -5) + "\n") {
      failures.push("after 5 Backspaces the game wrote back " + got.length +
                    " characters, not " + (TEXTS.thanks.length +
                                           name.length - 5 + 1));
    }
  },
  async "erase-after-paste"(page, failures) {
    // Ctrl+U after a 5 MB paste erases it in bounded pieces of work; the
    // name typed then is the one read.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await pasteText(page, "n".repeat(5 << 20));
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
      window.setTimeout = /** @type {any} */ ((fn, ms, ...rest) =>
        ms >= 100 ? start(fn, ms, ...rest) : 0);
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
  "long-line-edits": { engines: ["chromium", "firefox"] },
  "long-paste": { served: true },
  "long-names": { served: true },
  "huge-paste": { served: true },
  "ctrl-c-while-the-name-comes-back": { served: true },
  "backspace-past-the-field": { served: true },
  "erase-after-paste": { served: true },
};
