// The page's own scenarios: a long line edited: as a plain field edits
// it, and in bounded work.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  TEXTS,
  THANKS_SAM,
  captureOutput,
  chord,
  gameOver,
  gameState,
  insertText,
  longName,
  outputSince,
  pasteText,
  play,
  press,
  screen,
  waitGame,
  workBounded,
} from "./harness.mjs";

/**
 * Gives NAME at the name prompt as an input method does, and edits it,
 * and alike a plain field beside the page's; the line, and what the game
 * writes back, are the plain field's, and no task of the page's takes more
 * than its bounded share of the work.
 * @param {TestPage} page
 * @param {Engine} engine
 * @param {Failures} failures
 * @param {string} name
 */
async function editsAsAField(page, engine, name, failures) {
  const size = name.length.toLocaleString("en");
  await page.evaluate(() => {
    const plain = document.body.appendChild(document.createElement("input"));
    plain.id = "plain";
  });
  const both = async (/** @type {string} */ what,
                      /** @type {() => Promise<unknown>} */ act) => {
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
  const keys = async (/** @type {KeyName[]} */ ...names) => {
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
  const want = await page.$eval("#plain",
      (e) => /** @type {HTMLInputElement} */ (e).value);
  await page.evaluate(() => document.querySelector("#plain")?.remove());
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

/**
 * Plays a game for each of LENGTHS, its name of that many characters
 * edited as a plain field edits it.
 * @param {TestPage} page
 * @param {Engine} engine
 * @param {Failures} failures
 * @param {number[]} lengths
 */
async function editsInTurn(page, engine, failures, lengths) {
  for (const [n, length] of lengths.entries()) {
    if (n > 0) await page.click("#again");
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await editsAsAField(page, engine, longName(length), failures);
  }
}

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "long-line-edits"(page, failures, engine) {
    // A name of 5,000 characters given as an input method gives it edits
    // as a plain field given the same keys (a field beside the page's,
    // typed into alike): Backspace, select all and a letter, Home and
    // Delete, the arrows, End, select all and an arrow, Shift+Home and
    // Shift+End; and the name the game writes back is the plain field's.
    await editsInTurn(page, engine, failures, [5000]);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "long-line-edits-past-the-field"(page, failures, engine) {
    // The same of names past what the page's field holds at once (40,000
    // characters), and past what a task may echo (200,000, in Chromium
    // alone: Firefox's field of 200,000 takes seconds; huge-insert gives it
    // one there).
    await editsInTurn(page, engine, failures,
                      engine === "chromium" ? [40000, 200000] : [40000]);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
};

// Those that paste through the clipboard are served, which opens it.
export const WHERE = {
  "long-line-edits": { engines: ["chromium", "firefox"] },
  // A Firefox test of its own: beside the rest it would pass 10 s.
  "long-line-edits-past-the-field": { engines: ["chromium", "firefox"],
                                      slow: true, alone: true },
  "backspace-past-the-field": { served: true },
  "erase-after-paste": { served: true },
};
