// The shapes the page's tests, its benchmark and these tools hand each
// other, written once.

// A page in a browser engine: puppeteer's Page, or for WebKit the part of
// it the tests use (browsers.mjs).
type TestPage = import("puppeteer-core").Page;
// A browser engine started by browsers.mjs.
type TestBrowser = { newPage: () => Promise<TestPage>;
                     close: () => Promise<void> };
type Engine = "chromium" | "firefox" | "webkit";
// What a scenario found wrong, in words.
type Failures = string[];
// A key press as the scenarios give it: text typed, a named key, or
// Ctrl with a key.
type KeyPress = { text?: string; key?: import("puppeteer-core").KeyInput;
                  ctrl?: import("puppeteer-core").KeyInput };
// The lines of a screen; one made from a case's output names its fixture.
type ScreenLines = string[] & { fixture?: string };
// A key's name as puppeteer takes it.
type KeyName = import("puppeteer-core").KeyInput;
type AXNode = import("puppeteer-core").SerializedAXNode;
// selenium-webdriver's HTTP client, by the file name node needs.
declare module "selenium-webdriver/http/index.js" {
  export * from "selenium-webdriver/http.js";
}
// A scenario of the page's own (tests/scenarios/), and where it runs.
type Scenario = (page: TestPage, failures: Failures, engine: Engine) =>
  Promise<void>;
type Where = { engines?: Engine[]; view?: string; served?: boolean;
               clipboard?: boolean; slowLoad?: boolean; noWasm?: boolean;
               scriptsOff?: boolean; axe?: boolean; bySize?: boolean;
               slow?: boolean; alone?: boolean };
