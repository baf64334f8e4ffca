// Starts headless Chromium for the page's tests, its benchmark and its
// screenshot. Its background traffic is turned off, since the machine may
// have no network; root needs --no-sandbox, which turns the sandbox off,
// so only root gets it.
import puppeteer from "puppeteer-core";

export function launchChromium(executablePath, options = {}) {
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
