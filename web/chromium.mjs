// Finds and starts headless Chromium for the page's tests, its benchmark
// and its screenshot. Its background traffic is turned off, since the
// machine may have no network; root needs --no-sandbox, which turns the
// sandbox off, so only root gets it.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

const NAMES = ["chromium", "chromium-browser", "google-chrome"];

// Returns $CHROMIUM, else the first of NAMES on the PATH, else null.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of NAMES) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

export function launchChromium(executablePath = findChromium(),
                               options = {}) {
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update",
      "--disable-sync"].concat(process.getuid?.() === 0 ? ["--no-sandbox"]
      : []),
    ...options,
  });
}
