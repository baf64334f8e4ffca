#!/usr/bin/env node
// Makes the one self-contained page: the page's modules (web/page/, and the
// WASI host in web/host/) and xterm.js's, with its graphemes addon,
// bundled by esbuild into one script, the game's module beside it as
// base64 in a block no
// browser runs (the parser reads it as fast as text; gzipped, what it
// saved in reading went in unpacking it), xterm.js's CSS and the
// page's inlined, the icon as favicon, and a Content-Security-Policy that
// allows the script (by its hash) and nothing else: no request can
// leave the page; all of it ASCII. DEPFILE lists every file the bundle was
// made from, for the build to remake the page when one changes.
//   build-page.mjs --wasm M --icon PNG --version V --out PAGE --depfile D
import { createHash } from "node:crypto";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { build } from "esbuild";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..");
const { values: args } = parseArgs({
  options: {
    wasm: { type: "string" },
    icon: { type: "string" },
    version: { type: "string" },
    out: { type: "string" },
    depfile: { type: "string" },
  },
});
const { wasm, icon, version, out } = args;
if (!wasm || !icon || !version || !out) {
  throw new Error("usage: build-page.mjs --wasm M --icon PNG --version V " +
                  "--out PAGE [--depfile D]");
}
const text = (/** @type {string} */ path) => readFileSync(path, "utf8");
const base64 = (/** @type {Buffer} */ bytes) => bytes.toString("base64");
const xtermCss = createRequire(import.meta.url)
  .resolve("@xterm/xterm/css/xterm.css");

// The page's colours, as its style sheet's :root holds them, for the
// terminal's theme: read here, the page sets up without asking the browser
// for its style before the terminal has drawn.
const colours = Object.fromEntries([...(text(join(here, "page.css"))
  .match(/:root\s*{[^}]*}/)?.[0] ?? "")
  .matchAll(/--(background|foreground|selection):\s*([^;]+);/g)]
  .map(([, name, value]) => [name, value.trim()]));
if (Object.keys(colours).length !== 3) {
  throw new Error("web/page.css's :root lacks --background, --foreground " +
                  "or --selection");
}

// The page is ASCII alone: a browser reads a page of ASCII as bytes, where
// one letter past it has the whole page decoded and parsed as UTF-16 (at
// CPU x4, 15 ms of a phone's first prompt in Chromium).
const NOT_ASCII = /[^\0-\x7f]/g;

// xterm.js 6 and its graphemes addon go in as the modules their authors
// ship, bundled with the page's script (xterm.js's module is 345 KB, its
// script of its own 488 KB). esbuild keeps licence comments and drops the
// others: the page's are in its sources, which the banner names.
const bundled = await build({
  absWorkingDir: root,
  entryPoints: [join(here, "page", "main.js")],
  bundle: true,
  format: "iife",
  target: "es2020",
  charset: "ascii",
  legalComments: "inline",
  // Names are kept, for a stack trace to read.
  minifyWhitespace: true,
  banner: { js: "// vask-rpg " + version + ": the page's script, " +
            "bundled from web/page/, web/host/ and xterm.js." },
  define: { PAGE_COLOURS: JSON.stringify(colours) },
  metafile: true,
  write: false,
  logLevel: "warning",
});
const script = bundled.outputFiles[0].text;
if (/<\/script/i.test(script)) {
  throw new Error("the script holds </script and cannot be inlined");
}
const hash = (/** @type {string} */ inlined) => "'sha256-" +
  createHash("sha256").update(inlined).digest("base64") + "'";
const csp = ["default-src 'none'",
  "script-src " + hash(script) + " 'wasm-unsafe-eval'",
  // xterm.js styles its rows inline and adds a style sheet of its own.
  "style-src 'unsafe-inline'",
  "img-src data:",
  "base-uri 'none'",
  "form-action 'none'"].join("; ");

/** @type {Record<string, string>} */
const fill = {
  CSP: csp,
  VERSION: version,
  ICON: base64(readFileSync(icon)),
  XTERM_CSS: text(xtermCss),
  PAGE_CSS: text(join(here, "page.css")),
  SCRIPT: script,
  GAME: base64(readFileSync(wasm)),
};
const page = text(join(here, "page.html"))
  .replace(/{{(\w+)}}/g, (_, name) => fill[name]);
const past = page.search(NOT_ASCII);
if (past >= 0) {
  throw new Error("the page has a letter past ASCII (write it as a " +
                  "character reference): " + JSON.stringify(
                    page.slice(Math.max(0, past - 30), past + 1)));
}
writeFileSync(out, page);

if (args.depfile) {
  // Every input of the bundle, and what else the page is made from.
  // Files alone: not esbuild's own inputs (<define:PAGE_COLOURS>).
  const inputs = Object.keys(bundled.metafile.inputs)
    .map((input) => resolve(root, input))
    .filter((input) => existsSync(input));
  inputs.push(xtermCss, join(here, "page.css"), join(here, "page.html"));
  const escape = (/** @type {string} */ path) =>
    path.replace(/([ #\\])/g, "\\$1").replace(/\$/g, "$$$$");
  writeFileSync(args.depfile, escape(resolve(out)) + ": " +
                inputs.map(escape).join(" \\\n  ") + "\n");
}
