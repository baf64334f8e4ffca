// The page's own scenarios: copying from the terminal and
// pasting into the line.
// WHERE says how each is opened and in which engines, where not
// Chromium alone at its default size.
import {
  CHOICE,
  GOOD,
  KICKS_TO_WIN,
  doubleClickWord,
  gameOver,
  gameState,
  kicks,
  play,
  press,
  screen,
  waitGame,
} from "./harness.mjs";

export const SCENARIOS = {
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
    await play(page, [[{ text: CHOICE.kick }, { key: "Enter" }],
                      [{ text: CHOICE.kick }, { key: "Enter" }],
                      [{ text: "Sam" }, { key: "Enter" }]], failures);
    await gameOver(page, failures);
  },
  async "paste-keys"(page, failures) {
    // Ctrl+V, then in a fresh game Ctrl+Shift+V: "1 1 1" is three kicks.
    for (const shift of [false, true]) {
      await page.evaluate((text) => navigator.clipboard.writeText(text),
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
  copy: { served: true },
  "paste-keys": { served: true },
  "copy-nothing": { served: true },
};
