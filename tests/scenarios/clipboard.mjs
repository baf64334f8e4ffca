// The page's own scenarios: copying from the terminal and
// pasting into the line.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  GOOD,
  KICKS_TO_WIN,
  TEXTS,
  captureOutput,
  doubleClickWord,
  dropText,
  gameOver,
  gameState,
  insertText,
  kicks,
  outputSince,
  pasteText,
  play,
  press,
  screen,
  waitGame,
} from "./harness.mjs";

// Every C0 control but those the game reads as space (tab, the line ends,
// VT, FF), and DEL, in a name: each must come back as the byte it is,
// shown as ^X, however the text came.
const CONTROLS = Array.from({ length: 32 }, (_, n) => n)
  .filter((n) => n < 9 || n > 13).map((n) => String.fromCharCode(n))
  .concat("\x7f");
const NAME = "A" + CONTROLS.join("B") + "Z";
const SHOWN = NAME.replace(/[\x00-\x1f\x7f]/g, (c) =>
  "^" + String.fromCharCode(c.charCodeAt(0) ^ 64));

/**
 * Gives NAME at the name prompt by GIVE, then Enter: the game must write it
 * back whole, and the screen show it as text.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {(text: string) => Promise<unknown>} give
 * @param {string} how
 */
async function nameIsText(page, give, how, failures) {
  await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
  await waitGame(page);
  await captureOutput(page);
  await give(NAME);
  await press(page, [{ key: "Enter" }]);
  await gameOver(page, failures);
  const back = await outputSince(page);
  if (back !== TEXTS.thanks + NAME + "\n") {
    failures.push(how + ", the name came back as " + JSON.stringify(back));
  }
  const lines = await screen(page);
  if (!lines.join("").includes(TEXTS.thanks + SHOWN)) {
    failures.push(how + ", the thanks is not shown as text: " +
                  JSON.stringify(lines.slice(-2)));
  }
}

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "paste-left-alone"(page, failures) {
    // A paste into the field is never cancelled (text comes in by
    // beforeinput, the paced way): a paste event, as an audit sends one,
    // is left to the browser. And the page says what it is.
    await waitGame(page);
    const seen = await page.evaluate(() => {
      const paste = new ClipboardEvent("paste", { bubbles: true,
        cancelable: true, clipboardData: new DataTransfer() });
      document.getElementById("line").dispatchEvent(paste);
      return { cancelled: paste.defaultPrevented, description:
        document.querySelector("meta[name=description]")
          ?.getAttribute("content") ?? "" };
    });
    if (seen.cancelled) failures.push("the field cancels a paste");
    if (seen.description.length < 50) {
      failures.push("the page's description is " +
                    JSON.stringify(seen.description));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "pasted-controls"(page, failures) {
    // Control characters pasted (through the real clipboard and Ctrl+V),
    // committed by an input method or dropped are text: none acts as its
    // key would (^C ends no game, ^H and ^? erase nothing, ^U keeps the
    // line, ^D hands nothing over).
    await nameIsText(page, (text) => pasteText(page, text), "pasted",
                     failures);
    await page.click("#again");
    await nameIsText(page, (text) => insertText(page, "chromium", text),
                     "from an input method", failures);
    await page.click("#again");
    await nameIsText(page, (text) => dropText(page, text), "dropped",
                     failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "dropped-text"(page, failures) {
    // Text of many lines dropped on the terminal goes into the line as a
    // paste does: its line ends are Enter's.
    await waitGame(page);
    await dropText(page, kicks(KICKS_TO_WIN) + "\nSam\n");
    await gameOver(page, failures);
    const lines = await screen(page);
    if (!lines.includes(GOOD)) {
      failures.push("the dropped kicks did not win:\n" + lines.join("\n"));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async copy(page, failures) {
    // Served, with the clipboard open to the page (by main).
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures);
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
    await play(page, [...Array(KICKS_TO_WIN - 1).fill(
      [{ text: CHOICE.kick }, { key: "Enter" }]),
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "paste-keys"(page, failures) {
    // Ctrl+V, then in a fresh game Ctrl+Shift+V: "1 1 1" is three kicks.
    for (const shift of [false, true]) {
      await page.evaluate((text) =>
        navigator.clipboard.writeText(text),
                        kicks(KICKS_TO_WIN));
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
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
};

export const WHERE = {
  "paste-left-alone": { engines: ["chromium", "firefox", "webkit"] },
  copy: { served: true },
  "paste-keys": { served: true },
  "pasted-controls": { served: true },
  "copy-nothing": { served: true },
};
