#!/usr/bin/env node
// Starts or ends the one Chromium that the page's tests in Chromium share
// (see web/browsers.mjs); FILE says where it listens.
//   shared_browser.mjs start|stop FILE
import { endShared, findBrowser, startShared } from "../web/browsers.mjs";

const [verb, file] = process.argv.slice(2);
if (verb === "start") {
  // Without Chromium each test says for itself that it is skipped.
  if (findBrowser("chromium")) await startShared(file);
} else if (verb === "stop") {
  await endShared(file);
} else {
  console.log("usage: shared_browser.mjs start|stop FILE");
  process.exit(2);
}
