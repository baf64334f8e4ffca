// The page's own scenarios: the page under a finger, at a phone's size
// with touch: pinch-zoom, typing while scrolled back, copying by touch,
// and a tap on an ended story. WHERE says how each is opened.
import {
  CHOICE,
  DOM,
  GOOD,
  KICKS_TO_WIN,
  WAIT_MS,
  endWithAShot,
  gameOver,
  insertText,
  kicks,
  pause,
  play,
  press,
  screen,
  settled,
  touchButtonsPlaced,
  until,
  viewport,
  waitGame,
  wordAt,
} from "./harness.mjs";

/**
 * The terminal's size, its view's place in the story, and where the
 * cursor's row is drawn against the layout viewport.
 * @param {TestPage} page
 */
function look(page) {
  return page.evaluate((dom) => {
    const t = window.vask.terminal;
    const b = t.buffer.active;
    const row = document.querySelectorAll(dom.rows + " > div")[b.cursorY]
      .getBoundingClientRect();
    return { cols: t.cols, rows: t.rows, viewportY: b.viewportY,
             baseY: b.baseY, scale: window.visualViewport?.scale,
             row: { top: row.top + window.scrollY,
                    bottom: row.bottom + window.scrollY },
             page: document.documentElement.scrollHeight };
  }, DOM);
}

/**
 * Double-taps the word WORD on the last row that shows it; returns whether
 * there was one.
 * @param {TestPage} page
 * @param {string} word
 */
async function doubleTapWord(page, word) {
  const at = await wordAt(page, word);
  if (!at) return false;
  await page.touchscreen.tap(at.x, at.y);
  await page.touchscreen.tap(at.x, at.y);
  return true;
}

/**
 * Swipes a finger DY px up the terminal (a negative DY: down), in STEPS
 * moves MS apart; with MS above 30 the finger rests 150 ms before it
 * lifts. Each event carries the time it stands for, so that the gesture's
 * speed is the one asked for however busy the machine is.
 * @param {TestPage} page
 * @param {number} dy
 * @param {number} steps
 * @param {number} ms
 */
async function swipe(page, dy, steps, ms) {
  const cdp = await page.createCDPSession();
  const at = await page.$eval(DOM.screen, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  const start = Date.now() / 1000;
  const touch = (/** @type {"touchStart" | "touchMove" | "touchEnd"} */ type,
                 /** @type {number | null} */ y,
                 /** @type {number} */ after) =>
    cdp.send("Input.dispatchTouchEvent", {
      type, timestamp: start + after / 1000,
    touchPoints: y === null ? [] : [{ x: at.x, y }] });
  await touch("touchStart", at.y, 0);
  for (let n = 1; n <= steps; n++) {
    await touch("touchMove", at.y - dy * n / steps, n * ms);
    await pause(ms);
  }
  if (ms > 30) await pause(150);
  await touch("touchEnd", null, steps * ms + (ms > 30 ? 150 : 0));
}

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async swipe(page, failures) {
    // Swiping back through the story: each slow swipe of 120 px moves the
    // story by as many rows as the finger moved, the first as the next;
    // a fast one glides on after the finger lifts.
    await waitGame(page);
    await insertText(page, "chromium", "0\n".repeat(40));
    await waitGame(page);
    const row = await page.evaluate(() => window.vask.cell().height);
    const at = () => page.evaluate(() =>
      window.vask.terminal.buffer.active.viewportY);
    const want = 120 / row;
    for (let n = 1; n <= 3; n++) {
      const before = await at();
      await swipe(page, -120, 8, 50);
      const moved = before - (await at());
      if (Math.abs(moved - want) > 1) {
        failures.push("slow swipe " + n + " of 120 px moved the story " +
                      moved + " rows, not about " + want.toFixed(1));
      }
    }
    const before = await at();
    await swipe(page, -120, 8, 4);
    const lifted = await at();
    // Until it has glided on (or WAIT_MS has passed), however slow the
    // machine's frames are.
    await until(page, (from) => window.vask.terminal.buffer.active
      .viewportY <= from - 2, lifted);
    const glided = lifted - (await at());
    if (!(lifted < before) || !(glided >= 2)) {
      failures.push("a fast swipe moved the story " + (before - lifted) +
                    " rows and then " + glided + " more, not on after the " +
                    "finger lifted");
    }
    await press(page, [{ text: CHOICE.shot }, { key: "Enter" }]);
    await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "pinch-zoom"(page, failures) {
    // Zoomed 2x at the prompt, the terminal keeps its columns and rows,
    // the line's row stays within the page, where the zoomed person pans
    // to it, and typing goes on.
    await waitGame(page);
    const before = await look(page);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: 2 });
    if (!(await until(page, () => (window.visualViewport?.scale ?? 1) > 1.5))) {
      failures.push("the page did not zoom");
    }
    await settled(page);
    const zoomed = await look(page);
    if (zoomed.cols !== before.cols || zoomed.rows !== before.rows) {
      failures.push("zoomed, the terminal went from " + before.cols + "x" +
                    before.rows + " to " + zoomed.cols + "x" + zoomed.rows);
    }
    if (zoomed.row.top < 0 || zoomed.row.bottom > zoomed.page) {
      failures.push("zoomed, the line's row " + JSON.stringify(zoomed.row) +
                    " is outside the page (" + zoomed.page + " px)");
    }
    await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: 1 });
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "scrolled-back"(page, failures, engine) {
    // Scrolled back through the story, a key typed, a paste and Enter each
    // bring the view back to the prompt.
    await waitGame(page);
    await insertText(page, engine, "0\n".repeat(20));
    await waitGame(page);
    const ways = {
      "a key": () => page.keyboard.type("0"),
      "text put in": () => insertText(page, engine, " 0"),
      Enter: () => press(page, [{ key: "Enter" }]),
    };
    for (const [way, act] of Object.entries(ways)) {
      await page.evaluate(() => window.vask.terminal.scrollLines(-30));
      const back = await look(page);
      if (back.viewportY >= back.baseY) {
        failures.push("the story did not scroll back (" +
                      JSON.stringify(back) + ")");
        return;
      }
      await act();
      await settled(page);
      const now = await look(page);
      if (now.viewportY !== now.baseY) {
        failures.push(way + " while scrolled back left the view at row " +
                      now.viewportY + ", the prompt at " + now.baseY);
      }
    }
    await waitGame(page);
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "copy-by-touch"(page, failures) {
    // Served, with the clipboard open to the page (by WHERE): a word
    // selected by a double tap is copied by the Copy button that shows,
    // and by a copy command sent to the page, as a phone's menu does.
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures);
    await waitGame(page);
    const copied = () => page.evaluate(() => navigator.clipboard.readText());
    const copyShown = () => page.$eval("#copy",
      (b) => !(/** @type {HTMLElement} */ (b)).hidden);
    if (await copyShown()) failures.push("Copy shows with nothing selected");
    if (!(await doubleTapWord(page, "kick"))) {
      failures.push("no \"kick\" on the screen to select");
      return;
    }
    if (!(await copyShown())) {
      failures.push("no Copy button with a word selected");
    } else {
      await touchButtonsPlaced(page, failures, "a word selected");
      await page.tap("#copy");
      if ((await copied()) !== "kick") {
        failures.push("Copy put " + JSON.stringify(await copied()) +
                      " on the clipboard, not \"kick\"");
      }
    }
    await doubleTapWord(page, "BadDude");
    await page.evaluate(() => document.execCommand("copy"));
    if ((await copied()) !== "BadDude") {
      failures.push("a copy command put " + JSON.stringify(await copied()) +
                    " on the clipboard, not \"BadDude\"");
    }
    if ((await page.evaluate(() => window.vask.state())).ended) {
      failures.push("copying ended the game");
    }
    await page.evaluate(() => window.vask.terminal.clearSelection());
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "paste-refused"(page, failures) {
    // From a file, the browser refuses the page its clipboard: Paste says
    // so, and reads Paste again once the next game starts.
    await waitGame(page);
    await page.tap("#paste");
    const said = await until(page, () =>
      document.getElementById("paste").textContent !== "Paste");
    if (!said) {
      failures.push("a refused Paste says nothing");
      return;
    }
    await endWithAShot(page, failures);
    await page.click("#again");
    await waitGame(page);
    const label = await page.$eval("#paste", (b) => b.textContent);
    if (label !== "Paste") {
      failures.push("the next game's Paste still reads " +
                    JSON.stringify(label));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "paste-by-touch"(page, failures) {
    // Served, with the clipboard open to the page (by WHERE): on a phone a
    // Paste button shows while a line is typed; tapped, the clipboard's
    // text goes into the line like any paste, and the keyboard stays with
    // the line: three kicks win. After the game it is gone.
    await waitGame(page);
    await page.evaluate((text) =>
      navigator.clipboard.writeText(text),
                        kicks(KICKS_TO_WIN));
    if (!(await page.$eval("#paste",
      (b) => !(/** @type {HTMLElement} */ (b)).hidden))) {
      failures.push("no Paste button while a line is typed");
      return;
    }
    // Where a thumb is and no text, upright, turned, and with the
    // keyboard up (the visual viewport half as tall).
    const phone = viewport("phone");
    await touchButtonsPlaced(page, failures, "upright");
    for (const [name, view] of /** @type {const} */ ([
      ["turned", { ...phone, width: phone.height, height: phone.width }],
      ["the keyboard up", { ...phone, height: Math.round(phone.height / 2) }],
      ["upright again", phone]])) {
      const rows = await page.evaluate(() => window.vask.terminal.rows);
      await page.setViewport(view);
      await until(page, (rows) => window.vask.terminal.rows !== rows, rows);
      await settled(page);
      await touchButtonsPlaced(page, failures, name);
    }
    await page.tap("#paste");
    await until(page, (text) => /** @type {HTMLInputElement} */ (
      document.getElementById("line")).value === text, kicks(KICKS_TO_WIN));
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "line") {
      failures.push("Paste took the focus to " + JSON.stringify(focused));
    }
    await press(page, [{ key: "Enter" }]);
    await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    const lines = await screen(page);
    if (!lines.includes(GOOD)) {
      failures.push("the pasted 1 1 1 did not win:\n" + lines.join("\n"));
    }
    if (await page.$eval("#paste",
      (b) => !(/** @type {HTMLElement} */ (b)).hidden)) {
      failures.push("Paste still shows after the game");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "tap-after-the-end"(page, failures) {
    // A tap on the ended story leaves the keyboard with Play again, whose
    // Enter starts a new game.
    await endWithAShot(page, failures);
    await page.tap("#terminal");
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "again") {
      failures.push("a tap on the ended story moved the focus to " +
                    JSON.stringify(focused));
    }
    await press(page, [{ key: "Enter" }]);
    if (await waitGame(page, WAIT_MS) !== "prompt") {
      failures.push("Enter after the tap started no new game");
    }
  },
};

// In Firefox these few play in the test of story.mjs's.
export const FIREFOX_TEST = "story";

export const WHERE = {
  "pinch-zoom": { view: "phone" },
  swipe: { view: "phone" },
  // Touch is Chromium's alone here; scrolling back is not touch's only.
  "scrolled-back": { view: "phone",
                     engines: ["chromium", "firefox", "webkit"] },
  "copy-by-touch": { view: "phone", served: true },
  "tap-after-the-end": { view: "phone" },
  "paste-by-touch": { view: "phone", served: true },
  "paste-refused": { view: "phone" },
};
