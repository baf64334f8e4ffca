// The page's own scenarios: the keyboard alone, screen
// readers, colours and contrast.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  DOM,
  FIRST_SCREEN,
  KICKS_TO_WIN,
  TEXTS,
  THANKS_SAM,
  THREE_KICKS,
  WAIT_MS,
  axeClean,
  chord,
  contrast,
  endWithAShot,
  fieldValue,
  findNode,
  gameOver,
  heard,
  kicked,
  kicks,
  play,
  sameScreen,
  screen,
  screenAt,
  until,
  waitGame,
} from "./harness.mjs";

const ALL = ["chromium", "firefox", "webkit"];

export const SCENARIOS = {
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "keyboard-only"(page, failures) {
    // Tab leaves the terminal mid-fight, echoing nothing; a click brings
    // the focus back. At the end the focus is on Play again: Enter.
    await waitGame(page);
    const before = await screen(page);
    await page.keyboard.press("Tab");
    const away = await page.evaluate(() =>
      document.activeElement?.id !== "line");
    if (!away) failures.push("Tab does not leave the terminal");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    await page.click("#terminal");
    sameScreen(await screen(page), before, failures, "the game before Tab");
    await play(page, [[{ text: kicks(KICKS_TO_WIN) }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "again") {
      failures.push("the focus is on " + JSON.stringify(focused) +
                    " once the game has ended, not on Play again");
      return;
    }
    await page.keyboard.press("Enter");
    await waitGame(page);
    sameScreen(await screen(page), FIRST_SCREEN, failures,
               "a fresh game after Enter on Play again");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "screen-reader"(page, failures) {
    // What the game writes is in the live region, and so in the
    // accessibility tree; axe-core finds nothing wrong, before and after.
    await axeClean(page, failures, "at the first prompt");
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }]], failures);
    await waitGame(page);
    const kick = TEXTS.kick.split("\n")[0];
    // The live region is filled a tenth of a second at a time.
    await page.waitForFunction((kick) =>
      document.querySelector("[role=log]")
      ?.textContent.includes(kick), { timeout: WAIT_MS }, kick).catch(() => {});
    const log = await page.$eval("[role=log]", (e) => e.textContent);
    if (!log.includes(kick) || !log.includes("1\n")) {
      failures.push("the live region lacks the kick or the typed 1: " +
                    JSON.stringify(log.slice(-300)));
    }
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    if (!heard(tree, kick)) {
      failures.push("\"" + kick + "\" is not in the accessibility tree");
    }
    // The log has no name to be said before each piece it adds; a heading
    // names it for a reader who looks for it.
    const region = findNode(tree, (n) => n.role === "log");
    const heading = findNode(tree, (n) => n.role === "heading" &&
                             n.name === "The story so far");
    if (!region || region.name || !heading) {
      failures.push("the live region is named " +
                    JSON.stringify(region?.name ?? null) +
                    ", with " + (heading ? "" : "no ") + "heading " +
                    "\"The story so far\"");
    }
    // The line being typed can be read back: the labelled field holds it.
    await play(page, [[{ text: kicks(KICKS_TO_WIN - 1) }, { key: "Enter" }],
                      [{ text: "Sam" }]], failures);
    const field = findNode(await page.accessibility.snapshot(
      { interestingOnly: false }), (n) =>
        n.role === "textbox");
    if (field?.name !== "Your answer to the game" || field?.value !== "Sam") {
      failures.push("typing Sam, the screen reader finds the field " +
                    JSON.stringify(field && { name: field.name,
                                              value: field.value }));
    }
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    await axeClean(page, failures, "at the end");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   * @param {Engine} engine
   */
  async "shift-tab"(page, failures, engine) {
    // Shift+Tab leaves the terminal for what comes before it (a button put
    // there) and types nothing, also as WebKitGTK reports it (key
    // "Unidentified", code "Tab").
    await waitGame(page);
    await page.evaluate(() => document.querySelector("main")?.prepend(
      Object.assign(document.createElement("button"), { id: "before" })));
    await page.keyboard.type("1");
    await chord(page, "Shift", "Tab");
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "before") {
      failures.push("Shift+Tab took the focus to " + JSON.stringify(focused) +
                    ", not to the button before the terminal");
    }
    await page.click("#terminal");
    if (engine === "chromium") {
      // As WebKitGTK reports it (its own focus move cannot be made so).
      const cdp = await page.createCDPSession();
      const tab = { key: "Unidentified", code: "Tab",
                    windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9,
                    modifiers: 8 };
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...tab });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...tab });
      await page.click("#terminal");
    }
    const typed = await fieldValue(page);
    if (typed !== "1") {
      failures.push("after Shift+Tab the line is " + JSON.stringify(typed));
    }
    await page.keyboard.press("Enter");
    await play(page, [[{ text: kicks(KICKS_TO_WIN - 1) }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
    sameScreen(await screen(page),
               await screenAt(page, THREE_KICKS, [...kicked(1, KICKS_TO_WIN - 1), "Sam"]), failures,
               "the game with Shift+Tab in its first line");
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async colours(page, failures) {
    // A selection stands out at 3:1 or more; in forced colours (Windows'
    // high contrast, emulated) so do the cursor where typing goes, a
    // selection and the focus, in the system's colours.
    const look = () => page.evaluate(async (dom) => {
      const t = window.vask.terminal;
      t.selectAll();
      // Drawn in the next frame.
      await new Promise((resolve) => requestAnimationFrame(() =>
        requestAnimationFrame(resolve)));
      const style = (/** @type {string} */ selector) => {
        const found = document.querySelector(selector);
        return found ? getComputedStyle(found) : /** @type {{
          backgroundColor?: string, outlineStyle?: string,
          outlineColor?: string }} */ ({});
      };
      const seen = {
        background: style(dom.background).backgroundColor,
        page: style("body").backgroundColor,
        cursor: style(dom.cursor).backgroundColor ?? "none drawn",
        selection: style(dom.selection + " div").backgroundColor ??
          "none drawn",
        ring: style("#terminal").outlineStyle,
        ringColour: style("#terminal").outlineColor,
      };
      t.clearSelection();
      return seen;
    }, DOM);
    const holds = (/** @type {Awaited<ReturnType<typeof look>>} */ seen,
                   /** @type {string} */ what,
                   /** @type {boolean} */ forced) => {
      const is = (/** @type {string} */ name, /** @type {string} */ colour) => {
        const ratio = /^rgb/.test(colour)
          ? contrast(colour, seen.background ?? "") : 0;
        if (!(ratio >= 3)) {
          failures.push(what + ": the " + name + " (" + colour + ") is " +
                        ratio.toFixed(2) + ":1 against " + seen.background);
        }
      };
      is("selection", seen.selection);
      if (!forced && seen.page !== seen.background) {
        failures.push(what + ": the terminal's background (" +
                      seen.background + ") is not the page's (" + seen.page +
                      ")");
      }
      if (forced) {
        is("cursor", seen.cursor);
        if (seen.ring === "none") failures.push(what + ": no focus ring");
        else is("focus ring", seen.ringColour ?? "none");
      }
    };
    await waitGame(page);
    await page.click("#terminal");
    holds(await look(), "the page's colours", false);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", {
      features: [{ name: "forced-colors", value: "active" }] });
    await page.waitForFunction(() =>
      matchMedia("(forced-colors: active)").matches);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    holds(await look(), "forced colours", true);
    await page.evaluate(() =>
      /** @type {HTMLElement} */ (document.activeElement).blur());
    const away = await look();
    if (away.ring !== "none") {
      failures.push("forced colours: the terminal's focus ring shows " +
                    "without the focus");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async contrast(page, failures) {
    // Every colour the page draws text or a control in, on the background
    // it is drawn on, holds to WCAG 2.2 AA: 4.5:1 for text (the story, the
    // hint, text on a selection, the buttons' labels), 3:1 for what shows
    // a control or a state (a selection, the cursor, Save's border, the
    // focus rings). A failure names the custom properties of web/page.css
    // the colours come from, and the ratio.
    await endWithAShot(page, failures);
    await page.evaluate(() => {
      document.getElementById("copy").hidden = false;
      document.getElementById("again").focus({ focusVisible: true });
    });
    // Measured once the ring is drawn: a window that has lost the focus
    // (to the machine, under load) draws none until it has it back.
    const ringDrawn = () => {
      const again = document.getElementById("again");
      return document.hasFocus() && again.matches(":focus-visible") &&
        getComputedStyle(again).outlineStyle !== "none";
    };
    if (!(await until(page, ringDrawn))) {
      await page.bringToFront?.();
      await page.evaluate(() => {
        window.focus();
        document.getElementById("again").focus({ focusVisible: true });
      });
      if (!(await until(page, ringDrawn))) {
        failures.push("Play again's focus ring is not drawn with the focus");
        return;
      }
    }
    const seen = await page.evaluate((dom) => {
      const css = (/** @type {Element | null} */ e,
        /** @type {"color" | "backgroundColor" | "outlineColor" |
          "boxShadow"} */
        name) => e ? getComputedStyle(e)[name] : "";
      // The colour behind E: its own, or the nearest ancestor's.
      const behind = (/** @type {HTMLElement | null} */ e) => {
        for (; e; e = e.parentElement) {
          const c = css(e, "backgroundColor");
          if (!/^rgba\(.*, 0\)$|^transparent$/.test(c)) return c;
        }
        return "rgb(255, 255, 255)";
      };
      // Each custom property of :root, as the colour it computes to.
      const probe = document.body.appendChild(document.createElement("i"));
      const root = getComputedStyle(document.documentElement);
      /** @type {Record<string, string>} */
      const names = {};
      for (const name of ["--background", "--foreground", "--selection",
        "--muted", "--ring"]) {
        probe.style.color = root.getPropertyValue(name);
        names[getComputedStyle(probe).color] ??= name;
      }
      probe.remove();
      const t = window.vask.terminal;
      const theme = t.options.theme ?? {};
      const colour = (/** @type {string | undefined} */ c) => {
        probe.style.color = c ?? "";
        document.body.appendChild(probe);
        const v = getComputedStyle(probe).color;
        probe.remove();
        return v;
      };
      const byId = (/** @type {PageId} */ id) => document.getElementById(id);
      const row = t.element.querySelector(dom.rows + " > div");
      const again = byId("again");
      /** @type {Array<[string, string | undefined, string, number]>} */
      const pairs = [
        ["the story's text", css(row, "color"),
         behind(t.element.querySelector(dom.background)), 4.5],
        ["text on a selection", colour(theme.selectionForeground ??
          theme.foreground), colour(theme.selectionBackground), 4.5],
        ["a selection", colour(theme.selectionBackground),
         colour(theme.background), 3],
        ["the cursor", colour(theme.cursor ?? theme.foreground),
         colour(theme.background), 3],
        ["the hint's text", css(byId("hint"), "color"), behind(byId("hint")),
         4.5],
        ["Play again's label", css(again, "color"), behind(again), 4.5],
        ["Play again's focus ring", css(again, "outlineColor"),
         behind(again.parentElement), 3],
        ["Save the story's label", css(byId("save"), "color"),
         behind(byId("save")), 4.5],
        ["Save the story's border", css(byId("save"), "boxShadow")
          .match(/rgba?\([^)]*\)/)?.[0], behind(byId("save")), 3],
        ["Copy's label", css(byId("copy"), "color"), behind(byId("copy")),
         4.5],
        ["the terminal's focus ring", colour(root.getPropertyValue("--ring")),
         behind(byId("screen")), 3],
      ];
      return { pairs, names };
    }, DOM);
    for (const [what, fg, bg, least] of seen.pairs) {
      const ratio = fg && bg ? contrast(fg, bg) : 0;
      if (ratio >= least) continue;
      const hex = (/** @type {string} */ c) => "#" + (c.match(/\d+/g) ?? [])
        .slice(0, 3).map((v) => Number(v).toString(16).padStart(2, "0"))
        .join("");
      const name = (/** @type {string} */ c) => (seen.names[c] ?? "a colour") +
        " (" + hex(c) + ")";
      failures.push("web/page.css: " + what + ", " + name(fg ?? "") + " on " +
                    name(bg) + ", measures " + ratio.toFixed(2) + ":1, " +
                    "under the " + least + ":1 of WCAG 2.2 AA");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "field-focused-first"(page, failures) {
    // Enter on Play again: the answer field has the focus before Play
    // again goes, in that order, as a screen reader must be told to take
    // the new game's field as the place to type (Orca in Firefox otherwise
    // stays in its browse mode, where the answers are its own keys).
    await endWithAShot(page, failures);
    await page.evaluate(() => {
      window.vaskAgainAtFocus = null;
      document.getElementById("line").addEventListener("focus", () => {
        window.vaskAgainAtFocus ??= document.getElementById("again").hidden
          ? "gone" : "there";
      });
    });
    await page.keyboard.press("Enter");
    await waitGame(page);
    const gone = await until(page, () =>
      document.getElementById("again").hidden);
    const atFocus = await page.evaluate(() => window.vaskAgainAtFocus);
    if (atFocus !== "there" || !gone) {
      failures.push("after Enter on Play again, the field was focused " +
                    (atFocus === "gone" ? "after Play again had gone"
                      : atFocus ? "" : "never") +
                    (gone ? "" : ", and Play again stays") +
                    ": the field must have the focus first");
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "no-scroll-box-stop"(page, failures) {
    // Once the story has scrolled off, Tab from the field goes on to what
    // follows the terminal, not to the terminal's scroll box, which has no
    // name and takes none of the terminal's keys.
    await waitGame(page);
    for (let turn = 0; turn < 12; turn++) {
      await play(page, [[{ text: "0" }, { key: "Enter" }]], failures);
    }
    await waitGame(page);
    if (!(await page.evaluate(() =>
      window.vask.terminal.buffer.active.baseY > 0))) {
      failures.push("the story has not scrolled off: the scenario shows " +
                    "nothing");
      return;
    }
    for (const shift of [false, true]) {
      await page.click("#terminal");
      if (shift) await chord(page, "Shift", "Tab");
      else await page.keyboard.press("Tab");
      const stop = await page.evaluate((dom) => {
        const e = document.activeElement;
        return e?.closest(dom.viewport) ? "the scroll box" : e?.id || e?.tagName;
      }, DOM);
      if (stop === "the scroll box") {
        failures.push((shift ? "Shift+Tab" : "Tab") + " from the field " +
                      "stops on the terminal's scroll box");
      }
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "nothing-measured-heard"(page, failures) {
    // What the terminal measures (a letter's width, as 32 of it) is left
    // nowhere a screen reader reads: no text on the screen but the story's
    // rows, after a name of letters from many scripts.
    await play(page, [[{ text: CHOICE.shot }, { key: "Enter" }]], failures);
    await waitGame(page);
    await page.keyboard.type("Zo\u00eb 2222 \u6f22\u5b57 \u0416");
    await page.keyboard.press("Enter");
    await gameOver(page, failures);
    const left = await page.evaluate((dom) => {
      const screen = document.getElementById("screen");
      const walk = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
      const found = [];
      for (let n = walk.nextNode(); n; n = walk.nextNode()) {
        const holder = /** @type {Element} */ (n.parentElement);
        if (holder.closest(dom.rows + ", style") || !n.nodeValue?.trim()) {
          continue;
        }
        found.push(n.nodeValue.slice(0, 40));
      }
      return found;
    }, DOM);
    if (left.length) {
      failures.push("text on the screen beside the story's rows: " +
                    JSON.stringify(left));
    }
  },
  /**
   * @param {TestPage} page
   * @param {Failures} failures
   */
  async "last-words"(page, failures) {
    // Play again takes the focus once the live region has the farewell;
    // Enter on it at once gives a game whose live region holds that game
    // alone.
    await page.evaluate(() => {
      document.getElementById("again").addEventListener("focus", () => {
        window.vaskHeard = document.querySelector("[role=log]")?.textContent ??
          "";
      });
    });
    await endWithAShot(page, failures);
    await page.keyboard.press("Enter");
    const heardFirst = await page.evaluate(() => window.vaskHeard);
    if (!heardFirst?.includes(THANKS_SAM)) {
      failures.push("Play again had the focus before the live region " +
                    "said " + JSON.stringify(THANKS_SAM) + ": it held ..." +
                    JSON.stringify((heardFirst ?? "").slice(-60)));
    }
    await waitGame(page);
    await page.waitForFunction(() =>
      (document.querySelector("[role=log]")?.childElementCount ?? 0) > 0,
    { timeout: WAIT_MS }).catch(() => {});
    const first = await page.evaluate(() =>
      document.querySelector("[role=log]")?.firstElementChild?.textContent);
    if (!first?.startsWith(TEXTS.intro.split("\n")[0])) {
      failures.push("the new game's live region starts with " +
                    JSON.stringify((first ?? "").slice(0, 80)));
    }
  },
};

// In Firefox these few play in the test of input.mjs's.
export const FIREFOX_TEST = "input";

export const WHERE = {
  "screen-reader": { axe: true },
  contrast: { engines: ALL },
  "field-focused-first": { engines: ALL },
  "nothing-measured-heard": { engines: ALL },
  "no-scroll-box-stop": { view: "zoom", engines: ["chromium", "firefox"] },
  "shift-tab": { engines: ALL },
};
