// The page's own scenarios: saving the story once a game has ended.
// WHERE says how each is opened and in which engines.
import {
  CHOICE,
  PROMPTS,
  SHOT,
  endWithAShot,
  gameOver,
  insertText,
  play,
  viewport,
} from "./harness.mjs";
import { screenOf } from "../../tools/texts.mjs";

const ALL = ["chromium", "firefox", "webkit"];
// Lines of any length, whole: a terminal wider than any of them.
const WHOLE = 1e6;

/**
 * Keeps each file the page saves instead of downloading it: its name and
 * its bytes, in window.vaskSaved.
 * @param {TestPage} page
 */
function catchSaves(page) {
  return page.evaluate(() => {
    window.vaskSaved = [];
    const made = new Map();
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = create.call(URL, blob);
      made.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function () {
      window.vaskSaved.push({ name: this.download,
                              blob: made.get(this.href) });
    };
  });
}

/**
 * The files saved so far: their names and bytes.
 * @param {TestPage} page
 */
function saved(page) {
  return page.evaluate(() => Promise.all(window.vaskSaved.map(async (s) =>
    ({ name: s.name, bytes: Array.from(new Uint8Array(
      await s.blob.arrayBuffer())) }))));
}

// The bytes of a story of LINES.
const bytesOf = (/** @type {string[]} */ lines) => Array.from(Buffer.from(
  lines.map((l) => l + "\n").join(""), "utf8"));

/**
 * Where two byte lists first differ, shown.
 * @param {number[]} actual
 * @param {number[]} expected
 */
function differs(actual, expected) {
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at++;
  const text = (/** @type {number[]} */ b) => JSON.stringify(Buffer.from(
    b.slice(Math.max(0, at - 20), at + 40)).toString());
  return "from byte " + at + ": " + text(actual) + ", expected " +
    text(expected);
}

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "save-the-story"(page, failures, engine) {
    // On a phone, the game ends: Play again has the focus, Tab goes on to
    // Save the story, and Enter, then Space, save the story: the terminal's
    // lines whole (the prompt wraps there), UTF-8, LF ends, a file named
    // after the game and the day. The live region says nothing of it.
    // After Play again, a hostile name: saved as drawn, the new game alone.
    await page.setViewport(viewport("phone"));
    await catchSaves(page);
    await endWithAShot(page, failures);
    const cols = await page.evaluate(() => window.vask.terminal.cols);
    if (cols >= PROMPTS[0].length) {
      failures.push("the prompt does not wrap at " + cols + " columns");
    }
    const focus = () => page.evaluate(() => document.activeElement?.id);
    if ((await focus()) !== "again") {
      failures.push("the game ended with the focus on " + (await focus()));
    }
    const heard = () => page.evaluate(() =>
      document.getElementById("log").textContent);
    const before = await heard();
    await page.keyboard.press("Tab");
    if ((await focus()) !== "save") {
      failures.push("Tab from Play again goes to " + (await focus()));
    }
    await page.keyboard.press("Enter");
    await page.keyboard.press(" ");
    const first = bytesOf(screenOf(SHOT, [CHOICE.shot, "Sam"], WHOLE));
    const files = await saved(page);
    if (files.length !== 2) {
      failures.push("Enter and Space on Save the story saved " +
                    files.length + " files");
    }
    const now = new Date();
    const day = now.getFullYear() + "-" + String(now.getMonth() + 1)
      .padStart(2, "0") + "-" + String(now.getDate()).padStart(2, "0");
    for (const file of files) {
      if (file.name !== "vask-rpg-story-" + day + ".txt") {
        failures.push("the story is saved as " + JSON.stringify(file.name));
      }
      if (JSON.stringify(file.bytes) !== JSON.stringify(first)) {
        failures.push("the saved story differs " + differs(file.bytes, first));
      }
    }
    if ((await heard()) !== before) {
      failures.push("saving the story was announced in the live region");
    }

    await page.click("#again");
    const name = "\x1b]2;owned\x07\x9b2J";
    const shown = "^[]2;owned^GM-^[2J";
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await insertText(page, engine, name + "\n");
    await gameOver(page, failures);
    await page.click("#save");
    const second = bytesOf(screenOf(SHOT, [CHOICE.shot, "Sam"], WHOLE)
      .map((line) => line.replace(/Sam$/, shown)));
    const last = (await saved(page))[2];
    if (!last || JSON.stringify(last.bytes) !== JSON.stringify(second)) {
      failures.push("after Play again the saved story differs " +
                    (last ? differs(last.bytes, second) : "(none saved)"));
    }
    // Where no download can start, the button says so.
    const said = await page.evaluate(() => {
      delete (/** @type {{ download?: string }} */ (
        HTMLAnchorElement.prototype)).download;
      const save = document.getElementById("save");
      save.click();
      return save.textContent;
    });
    if (!/cannot save/i.test(said)) {
      failures.push("where no download can start, the button says " +
                    JSON.stringify(said));
    }
  },
};

// The same from a web host as from a file.
/** @type {Record<string, Scenario>} */ (SCENARIOS)["save-the-story-served"] =
  SCENARIOS["save-the-story"];

export const WHERE = {
  "save-the-story": { engines: ALL },
  "save-the-story-served": { engines: ALL, served: true, clipboard: false },
};
