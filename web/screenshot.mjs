#!/usr/bin/env node
// Plays a short game on the web page in headless Chromium and saves a
// screenshot of it, for the README, as on a desktop or (--phone) on a phone:
//   node web/screenshot.mjs build/web/packages/vask-rpg-VERSION.html doc/screenshot.png
//   node web/screenshot.mjs --phone PAGE doc/screenshot-phone.png
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./browsers.mjs";
import { PROMPTS } from "../tests/texts.mjs";

const phone = process.argv.includes("--phone");
const [page, out] = process.argv.slice(2).filter((a) => a !== "--phone");
const browser = await launchBrowser("chromium", {
  defaultViewport: phone
    ? { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true,
        hasTouch: true }
    : { width: 760, height: 720 },
});
try {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(page).href);
  // The prompt before the cursor, on rows a narrow screen wrapped it onto.
  const prompt = (text) => tab.waitForFunction((t) => {
    const b = window.vask.terminal.buffer.active;
    let y = b.baseY + b.cursorY;
    let left = b.getLine(y).translateToString(false, 0, b.cursorX);
    while (b.getLine(y).isWrapped) {
      left = b.getLine(--y).translateToString(false) + left;
    }
    return left.trimEnd().endsWith(t);
  }, { polling: 50 }, text);
  for (const answer of ["1", "kick", "1", "1", "Vask"]) {
    await prompt(PROMPTS[answer === "Vask" ? 1 : 0].trimEnd());
    await tab.keyboard.type(answer);
    await tab.keyboard.press("Enter");
  }
  await tab.waitForFunction(() => window.vask.state().ended);
  await tab.screenshot({ path: out });
} finally {
  await browser.close();
}
