// The page's own scenarios: loading, ending, and playing
// again.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  DOM,
  FIRST_SCREEN,
  SHOT,
  endWithAShot,
  gameOver,
  heard,
  insertText,
  play,
  press,
  quitAtPrompt,
  sameScreen,
  screen,
  screenAt,
  waitEnd,
  waitGame,
} from "./harness.mjs";

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "xterm-insides"(page, failures) {
    // The xterm.js insides the page leans on (web/page/xterm-insides.js)
    // are all there: an upgrade that took one away fails here, by name.
    await waitGame(page);
    const missing = await page.evaluate(() => window.vask.missingInsides());
    for (const name of missing) {
      failures.push("xterm.js no longer has " + name +
                    ", which web/page/xterm-insides.js uses");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "ctrl-c-while-loading"(page, failures) {
    // The module is held back (by WHERE) until Ctrl-C has been pressed;
    // once it has come, nothing of the killed game may follow.
    await press(page, [{ ctrl: "KeyC" }]);
    await page.evaluate(() => window.vaskLetLoad());
    if (!(await waitEnd(page))) {
      failures.push("Ctrl-C while loading did not end the game");
      return;
    }
    await page.evaluate(() => window.vaskCompiled);
    sameScreen(await screen(page), ["^C"], failures,
                 "Ctrl-C and nothing after it");
    await page.click("#again");
    if (!(await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures))) {
      return;
    }
    // Ctrl-\ quits the same way, rather than reaching the game.
    await quitAtPrompt(page, "Backslash", "^\\", failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "after-play-again"(page, failures, engine) {
    // Text an on-screen keyboard inserts goes to the new game at once,
    // whichever way Play again was pressed; the field and the cursor, gone
    // at the end, are back.
    const ways = engine === "chromium" ? ["click", "tap", "Enter"]
      : ["click", "Enter"];
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    for (const way of ways) {
      await gameOver(page, failures);
      if (way === "Enter") await page.keyboard.press("Enter");
      else if (way === "tap") await page.tap("#again");
      else await page.click("#again");
      await waitGame(page);
      const back = await page.evaluate((dom) => ({
        field: document.getElementById("line").checkVisibility() &&
          document.activeElement?.id === "line",
        cursor: !!document.querySelector("#terminal " + dom.rows + " " +
                                         dom.cursor),
      }), DOM);
      if (!back.field || !back.cursor) {
        failures.push("after Play again (" + way + ") " + (back.field ? ""
          : "the field has not the keyboard ") + (back.cursor ? ""
          : "no cursor is drawn"));
      }
      await insertText(page, engine, CHOICE.shot);
      await page.keyboard.press("Enter");
      await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
      await gameOver(page, failures);
      sameScreen(await screen(page), await screenAt(page, SHOT, [CHOICE.shot, "Sam"]), failures,
                 "a 2 inserted after Play again (" + way + ")");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "mode-leak"(page, failures) {
    // A name that turns on focus reporting: the next game reads nothing
    // the terminal would answer.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await insertText(page, "chromium", "\x1b[?1004h\n");
    await gameOver(page, failures);
    await page.keyboard.press("Enter");
    await endWithAShot(page, failures);
    sameScreen(await screen(page), await screenAt(page, SHOT, [CHOICE.shot, "Sam"]), failures,
               "the game after a name that set a mode");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "ctrl-c-and-play-again"(page, failures) {
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures);
    const stopped = await quitAtPrompt(page, "KeyC", "^C", failures);
    if (!stopped) {
      return;
    }
    // The ended game takes no more input, and a click on the story leaves
    // the keyboard with Play again: Enter then plays again.
    // (screen() reads the terminal once what the keys wrote is drawn.)
    await page.click("#terminal");
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "again") {
      failures.push("a click on the ended story moved the focus to " +
                    JSON.stringify(focused));
    }
    await press(page, [{ text: CHOICE.kick }]);
    sameScreen(await screen(page), stopped, failures, "the stopped game");
    if (!(await page.$eval("#again",
      (b) => !(/** @type {HTMLElement} */ (b)).hidden))) {
      failures.push("no Play again button after the game");
    }
    await press(page, [{ key: "Enter" }]);
    if (await waitGame(page) !== "prompt") {
      failures.push("Play again shows no first prompt");
      return;
    }
    sameScreen(await screen(page), FIRST_SCREEN, failures,
               "a fresh game after Play again");
    await endWithAShot(page, failures);
  },
};

// In Firefox these few play in the test of long-input.mjs's.
export const FIREFOX_TEST = "long-input";

export const WHERE = {
  "ctrl-c-while-loading": { slowLoad: true },
  "after-play-again": { engines: ["chromium", "firefox"] },
  "scripts-off": { scriptsOff: true },
  "no-webassembly": { noWasm: true },
};
