#!/usr/bin/env node
// Plays a short game on the web page in headless Chromium (or, to look at
// it there, --engine firefox or webkit) and saves a screenshot of it, for
// the README, as on a desktop or (--phone) on a phone:
//   node tools/screenshot.mjs build/web/packages/vask-rpg-VERSION.html doc/screenshot.png
//   node tools/screenshot.mjs --phone PAGE doc/screenshot-phone.png
import { parseArgs } from "node:util";
import { launchBrowser } from "./browsers.mjs";
import { openPage, viewport, waitGame } from "./page-driver.mjs";

const { values: args, positionals: [file, out] } = parseArgs({
  options: { phone: { type: "boolean" },
             engine: { type: "string", default: "chromium" } },
  allowPositionals: true,
});
const { phone } = args;
// The phone at twice its size is sharp enough for a README.
const view = phone ? { ...viewport("phone"), deviceScaleFactor: 2 }
  : { width: 760, height: 720 };
if (!file || !out) {
  console.error("usage: screenshot.mjs [--phone] [--engine E] PAGE PNG");
  process.exit(2);
}
const browser = await launchBrowser(/** @type {Engine} */ (args.engine),
                                    { defaultViewport: view });
/** @type {Failures} */
const failures = [];
try {
  const page = await openPage(browser, file, failures);
  // WebKit's window takes no default size of its own.
  await page.setViewport(view);
  for (const answer of ["1", "kick", "1", "1", "Vask"]) {
    await waitGame(page);
    await page.keyboard.type(answer);
    await page.keyboard.press("Enter");
  }
  if ((await waitGame(page)) !== "ended") failures.push("the game went on");
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(failures.join("\n"));
  process.exitCode = 1;
}
