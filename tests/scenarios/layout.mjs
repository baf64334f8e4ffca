// The page's own scenarios: how the page sits in its window:
// phones, turning, fitting.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  DOM,
  KICKS_TO_WIN,
  PROMPTS,
  RULES,
  TEXTS,
  WAIT_MS,
  chord,
  endWithAShot,
  fits,
  gameOver,
  insertText,
  kicks,
  lastLine,
  misplacedLetters,
  play,
  press,
  screen,
  settled,
  turn,
  until,
  viewport,
  wordAt,
  waitGame,
} from "./harness.mjs";

/**
 * Whether the last line shows the prompt and the field's text whole, the
 * cursor at the caret; if not, says so in FAILURES, as WHEN.
 * @param {TestPage} page
 * @param {Failures} failures
 * @param {string} when
 */
async function lineHolds(page, failures, when) {
  await settled(page);
  const seen = await lastLine(page);
  const want = PROMPTS[0] + seen.field;
  const at = PROMPTS[0].length + seen.caret;
  if (seen.text !== want.trimEnd()) {
    failures.push(when + ": the line is " + JSON.stringify(seen.text) +
                  ", the field holds " + JSON.stringify(seen.field));
  } else if (seen.cursor !== at &&
             !(at % seen.cols === 0 && seen.cursor === at - 1)) {
    failures.push(when + ": the cursor is at cell " + seen.cursor +
                  " of the line, the caret at " + at);
  }
}

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "resize-holds-the-line"(page, failures) {
    // At a phone's width (by WHERE) the prompt wraps. With nothing, a few
    // characters and two rows typed, the phone turned to landscape and
    // back: the whole prompt and line show, the cursor at the caret, and
    // an edit after (Home, Delete, a 0) is drawn where it happens.
    const phone = viewport("phone");
    const views = { landscape: { ...phone, width: phone.height,
                                 height: phone.width }, upright: phone };
    await waitGame(page);
    for (const typed of ["", "12", "1".repeat(70)]) {
      if (typed) await page.keyboard.type(typed);
      for (const [name, view] of Object.entries(views)) {
        const cols = await page.evaluate(() => window.vask.terminal.cols);
        await page.setViewport(view);
        await until(page, (cols) => window.vask.terminal.cols !== cols, cols);
        await lineHolds(page, failures, typed.length + " typed, " + name);
      }
      if (typed) {
        await page.keyboard.press("Home");
        await page.keyboard.press("Delete");
        await page.keyboard.type("0");
        await lineHolds(page, failures, typed.length + " typed, edited");
      }
      await press(page, [{ ctrl: "KeyU" }]);
    }
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "turned-and-back"(page, failures) {
    // A story that has scrolled off, a line half typed: turned to
    // landscape and back, twice, at two phones' sizes, the screen is a
    // terminal's: the prompt's row the last, the story above it brought
    // back from the scroll-back, the line typed as it was.
    await waitGame(page);
    for (let turn = 0; turn < 14; turn++) {
      await play(page, [[{ text: "0" }, { key: "Enter" }]], failures);
    }
    await waitGame(page);
    await page.keyboard.type("12");
    const phones = { "390x844": viewport("phone"),
                     "412x915": { ...viewport("phone"), width: 412,
                                  height: 915 } };
    for (const [size, phone] of Object.entries(phones)) {
      for (const round of [1, 2]) {
        for (const [name, view] of /** @type {const} */ ([
          ["turned", { ...phone, width: phone.height, height: phone.width }],
          ["upright", phone]])) {
          const cols = await page.evaluate(() => window.vask.terminal.cols);
          await page.setViewport(view);
          await until(page, (cols) => window.vask.terminal.cols !== cols,
                      cols);
          await settled(page);
          const seen = await page.evaluate(() => {
            const t = window.vask.terminal;
            const b = t.buffer.active;
            const rowText = (/** @type {number} */ y) =>
              b.getLine(b.viewportY + y)?.translateToString(true) ?? "";
            return { rows: t.rows, cursorY: b.cursorY, baseY: b.baseY,
                     atBottom: b.viewportY === b.baseY,
                     blank: Array.from({ length: t.rows }, (_, y) => y)
                       .filter((y) => !rowText(y)).length };
          });
          const where = size + ", " + name + " (" + round + ")";
          if (seen.cursorY !== seen.rows - 1 || !seen.atBottom ||
              seen.blank > 2) {
            failures.push(where + ": the prompt is on row " +
                          (seen.cursorY + 1) + " of " + seen.rows + ", " +
                          seen.blank + " rows blank" +
                          (seen.atBottom ? "" : ", scrolled back"));
          }
          await lineHolds(page, failures, where);
        }
      }
    }
    await press(page, [{ ctrl: "KeyU" }]);
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "buttons-in-view"(page, failures) {
    // After the game, a word selected (Play again, Save the story and Copy
    // all shown), Play again's ring drawn: at every phone's width from
    // 320 px and at 200 % zoom, each button is inside the window, nothing
    // pans sideways, the ring covers neither the hint nor the terminal,
    // and every row of the terminal and every button is in view.
    const views = { "320 px": viewport("small"), "390 px": viewport("phone"),
                    "412 px": { ...viewport("phone"), width: 412,
                                height: 915 },
                    "200 % zoom": viewport("zoom") };
    let first = true;
    for (const [name, view] of Object.entries(views)) {
      await page.setViewport(view);
      if (!first) {
        await page.evaluate(() => document.getElementById("again").click());
      }
      first = false;
      await endWithAShot(page, failures);
      // A word dragged across, as a mouse or a finger selects it.
      const at = await wordAt(page, "Sam");
      const cell = await page.evaluate(() => window.vask.cell());
      if (at) {
        await page.mouse.move(at.x - cell.width, at.y);
        await page.mouse.down();
        await page.mouse.move(at.x + 2 * cell.width, at.y, { steps: 4 });
        await page.mouse.up();
      }
      await until(page, () => !document.getElementById("copy").hidden);
      const seen = await page.evaluate(() => {
        const again = document.getElementById("again");
        again.focus({ focusVisible: true });
        const box = (/** @type {HTMLElement} */ e) => e.getBoundingClientRect();
        const style = getComputedStyle(again);
        const ring = parseFloat(style.outlineWidth) +
          parseFloat(style.outlineOffset);
        const a = box(again);
        const shown = /** @type {const} */ (["again", "save", "copy"])
          .map((id) => document.getElementById(id)).filter((b) => !b.hidden);
        return {
          ring: { left: a.left - ring, right: a.right + ring,
                  top: a.top - ring, bottom: a.bottom + ring },
          hint: box(document.getElementById("hint")).toJSON(),
          screen: box(document.getElementById("screen")).toJSON(),
          buttons: shown.map((b) => ({ id: b.id, ...box(b).toJSON() })),
          width: window.innerWidth,
          height: window.visualViewport?.height ?? window.innerHeight,
          scrollWidth: document.documentElement.scrollWidth,
        };
      });
      /** @typedef {{ left: number, right: number, top: number,
       *   bottom: number }} Box */
      const overlaps = (/** @type {Box} */ p, /** @type {Box} */ q) =>
        p.left < q.right && q.left < p.right &&
        p.top < q.bottom && q.top < p.bottom;
      if (seen.scrollWidth > seen.width) {
        failures.push(name + ": the page is " + seen.scrollWidth +
                      " px wide in a window of " + seen.width);
      }
      for (const b of seen.buttons) {
        if (b.left < 0 || b.right > seen.width || b.bottom > seen.height) {
          failures.push(name + ": " + b.id + " is out of view: " +
                        JSON.stringify(b));
        }
      }
      if (seen.buttons.length !== 3) {
        failures.push(name + ": " + seen.buttons.length + " buttons shown");
      }
      if (overlaps(seen.ring, seen.hint)) {
        failures.push(name + ": Play again's ring covers the hint by " +
                      (seen.ring.bottom - seen.hint.top).toFixed(1) + " px");
      }
      if (overlaps(seen.ring, seen.screen)) {
        failures.push(name + ": Play again's ring covers the terminal by " +
                      (seen.screen.bottom - seen.ring.top).toFixed(1) + " px");
      }
      if (seen.screen.bottom > seen.height) {
        failures.push(name + ": the terminal's last row is out of view");
      }
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "never-sideways"(page, failures) {
    // However far the line reaches, at 320 and 390 px, the terminal never
    // scrolls sideways to show the field at the cursor, and the field stays
    // inside the terminal's box.
    for (const view of ["small", "phone"]) {
      await page.setViewport(viewport(view));
      await waitGame(page);
      const cols = await page.evaluate(() => window.vask.terminal.cols);
      // Where the terminal is, and how far the field reaches past its box,
      // once the field has followed the cursor: in the frame after the key,
      // whose callback the key asked for before this one. In one call, as
      // each is a round trip to the browser.
      const left = () => page.evaluate(() => new Promise((resolve) =>
        requestAnimationFrame(() => {
          const box = document.getElementById("terminal")
            .getBoundingClientRect();
          resolve({ scrolled: document.getElementById("screen").scrollLeft,
                    left: box.left,
                    outside: document.getElementById("line")
                      .getBoundingClientRect().right - box.right });
        })));
      const first = await left();
      for (let n = 0; n < cols + 2; n++) {
        await page.keyboard.type("1");
        const { outside, ...now } = await left();
        if (outside > 0.5) {
          failures.push(view + ", " + (n + 1) + " typed: the field reaches " +
                        outside + " px past the terminal's box");
          break;
        }
        if (now.scrolled !== 0 || now.left !== first.left) {
          failures.push(view + ", " + (n + 1) + " typed: the terminal moved " +
                        "sideways: " + JSON.stringify(now) + ", was " +
                        JSON.stringify(first));
          break;
        }
      }
      await press(page, [{ ctrl: "KeyU" }]);
    }
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "turn-the-phone"(page, failures) {
    // Opened upright (by main); turned mid-fight, the terminal takes the
    // new width and keeps every line of the story.
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures);
    await waitGame(page);
    const upright = await page.evaluate(() => window.vask.terminal.cols);
    const phone = viewport("phone");
    await page.setViewport({ ...phone, width: phone.height,
                             height: phone.width });
    // The page refits on the resize it is told of.
    await page.waitForFunction((cols) =>
      window.vask.terminal.cols !== cols,
                               { timeout: WAIT_MS }, upright).catch(() => {});
    const turned = await page.evaluate(() => window.vask.terminal.cols);
    if (!(turned > upright)) {
      failures.push("turned, the terminal keeps " + turned + " columns");
    }
    // Rows joined, so that a line still cut where the narrow screen cut it
    // (xterm.js leaves the cursor's line so) reads whole.
    const text = (await screen(page)).join("");
    const story = TEXTS.intro + turn(RULES.baddude_hp) + CHOICE.kick + "\n" +
      TEXTS.kick + turn(RULES.baddude_hp - RULES.kick.baddude_loses);
    for (const line of story.split("\n").filter((l) => l.trim())) {
      if (!text.includes(line.trimEnd())) {
        failures.push("turned, the screen lost " + JSON.stringify(line));
      }
    }
    await press(page, [{ text: CHOICE.shot }, { key: "Enter" }]);
    await play(page, [[{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
    // The field tells the phone's keyboard what it is: Enter sends the
    // answer, a name's words start with a capital, nothing is corrected.
    const hints = await page.$eval("#line", (e) => ({
      enterkeyhint: e.getAttribute("enterkeyhint"),
      autocorrect: e.getAttribute("autocorrect"),
      autocapitalize: e.getAttribute("autocapitalize"),
      spellcheck: /** @type {HTMLInputElement} */ (e).spellcheck,
    }));
    const want = { enterkeyhint: "send", autocorrect: "off",
                   autocapitalize: "words", spellcheck: false };
    if (JSON.stringify(hints) !== JSON.stringify(want)) {
      failures.push("the field tells a phone's keyboard " +
                    JSON.stringify(hints) + ", not " + JSON.stringify(want));
    }
    await page.evaluate(() =>
      /** @type {HTMLElement} */ (document.activeElement).blur());
    await page.tap("#terminal");
    const focused = await page.evaluate(() =>
      document.activeElement?.id === "line");
    if (!focused) {
      failures.push("a tap on the terminal does not focus its input, so " +
                    "no on-screen keyboard comes up");
    }
    await endWithAShot(page, failures);
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "graphemes-in-their-cells"(page, failures, engine) {
    // A name of graphemes a browser draws as one picture or one letter (a
    // family joined by ZWJ, a thumbs-up with a skin tone, a flag: two
    // cells each; an e with a combining accent: one), typed at the name
    // prompt: each whole in its cells, the cursor after them; Backspace
    // takes off the x and then the accent (or the whole letter, as the
    // engine's field does), the line as the field has it; written back
    // whole, in the live region too.
    const wide = ["\u{1f468}\u200d\u{1f469}\u200d\u{1f467}",
                  "\u{1f44d}\u{1f3fd}", "\u{1f1eb}\u{1f1f7}"];
    const name = wide.join("") + "e\u0301x";
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await insertText(page, engine, name);
    await settled(page);
    // The graphemes drawn from cell AT on, with the cells each takes, of
    // the cursor's row or (LAST) of the last row written; that row's text,
    // the cursor's column, the field's text and what the live region holds.
    const drawn = (/** @type {number} */ at, last = false) =>
      page.evaluate((at, last) => {
      const b = window.vask.terminal.buffer.active;
      let y = b.baseY + b.cursorY;
      while (last && y > 0 && !b.getLine(y)?.translateToString(true)) y--;
      const line = /** @type {import("@xterm/xterm").IBufferLine} */ (
        b.getLine(y));
      /** @type {Array<[string, number]>} */
      const cells = [];
      for (let x = at; x < line.length; x++) {
        const cell = line.getCell(x);
        if (cell && cell.getWidth() && cell.getChars()) {
          cells.push([cell.getChars(), cell.getWidth()]);
        }
      }
      // Erased cells hold spaces.
      while (cells.length && cells[cells.length - 1][0] === " ") cells.pop();
      return { cells, x: b.cursorX, text: line.translateToString(true),
               field: /** @type {HTMLInputElement} */ (
                 document.getElementById("line")).value,
               heard: document.querySelector("[role=log]")?.textContent ??
                 "" };
    }, at, last);
    const prompt = PROMPTS[1].length;
    const expected = [...wide.map((g) => [g, 2]), ["e\u0301", 1], ["x", 1]];
    let seen = await drawn(prompt);
    if (JSON.stringify(seen.cells) !== JSON.stringify(expected) ||
        seen.x !== prompt + 8) {
      failures.push("typed, the name is drawn as " +
                    JSON.stringify(seen.cells) + ", the cursor at " + seen.x +
                    ", not " + JSON.stringify(expected) + " and " +
                    (prompt + 8));
    }
    await press(page, [{ key: "Backspace" }, { key: "Backspace" }]);
    await settled(page);
    seen = await drawn(prompt);
    const left = seen.field.endsWith("e") ? [["e", 1]] : [];
    const now = [...wide.map((g) => [g, 2]), ...left];
    if (JSON.stringify(seen.cells) !== JSON.stringify(now) ||
        seen.x !== prompt + 6 + left.length) {
      failures.push("after two Backspaces (the field holds " +
                    JSON.stringify(seen.field) + "), the line is drawn as " +
                    JSON.stringify(seen.cells) + ", the cursor at " + seen.x);
    }
    await press(page, [{ key: "Enter" }]);
    await gameOver(page, failures);
    const written = await drawn(TEXTS.thanks.length, true);
    const named = wide.join("") + (left.length ? "e" : "");
    if (written.text !== TEXTS.thanks + named ||
        JSON.stringify(written.cells) !== JSON.stringify(now)) {
      failures.push("the name written back is drawn as " +
                    JSON.stringify({ text: written.text,
                                     cells: written.cells }));
    }
    if (!written.heard.includes(TEXTS.thanks + named)) {
      failures.push("the live region does not hear the name whole");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "letters-in-their-cells"(page, failures) {
    // Every character of the rows in view stands in its column, at the
    // desktop's 16 px and a phone's smaller font: on the first screen, and
    // with a name of letters fonts join ("ff", "fi", "fl") written back.
    const name = "Jeff_Tiffany_ffiffl_officer_Wolfflin";
    for (const view of ["desktop", "phone"]) {
      await page.setViewport(viewport(view));
      await waitGame(page);
      await settled(page);
      const first = await misplacedLetters(page);
      if (first.length) {
        failures.push(view + ", the first screen: characters off their " +
                      "column: " + first.join("; "));
      }
      await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }],
                        [{ text: name }, { key: "Enter" }]], failures);
      await gameOver(page, failures);
      await settled(page);
      const last = await misplacedLetters(page);
      if (last.length) {
        failures.push(view + ", the name written back: characters off " +
                      "their column: " + last.join("; "));
      }
      await page.click("#again");
    }
  },
  /**
   * In a window of any size (--view): the page fits it at the first
   * prompt and at the end.
   * @param {TestPage} page
   * @param {Failures} failures
   */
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
    // The scroll bar xterm.js draws, where the story scrolls, is in the
    // page's colours (its slider in --selection's).
    const colours = await page.evaluate((dom) => {
      const slider = document.querySelector(dom.scrollBar + " > .slider");
      const probe = document.body.appendChild(document.createElement("i"));
      probe.style.color = getComputedStyle(document.documentElement)
        .getPropertyValue("--selection");
      const selection = getComputedStyle(probe).color;
      probe.remove();
      return { slider: slider && getComputedStyle(slider).backgroundColor,
               selection };
    }, DOM);
    if (colours.slider && colours.slider !== colours.selection) {
      failures.push("the terminal's scroll bar is drawn in " +
                    colours.slider + ", not the page's " + colours.selection);
    }
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }],
                      [{ text: kicks(KICKS_TO_WIN - 1) }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    await fits(page, failures, "at the end");
  },
};

export const WHERE = {
  "turn-the-phone": { view: "phone" },
  phone: { view: "phone" },
  "resize-holds-the-line": { view: "phone", engines: ["chromium", "firefox"] },
  "never-sideways": { view: "small", engines: ["chromium", "firefox"] },
  "turned-and-back": { view: "phone", engines: ["chromium", "firefox"] },
  "buttons-in-view": { engines: ["chromium", "firefox"] },
  "graphemes-in-their-cells": { engines: ["chromium", "firefox", "webkit"] },
  "letters-in-their-cells": { engines: ["chromium", "firefox", "webkit"],
                              slow: true },
  // In windows of every size, each a test of its own (tests/CMakeLists.txt).
  fit: { bySize: true },
};
