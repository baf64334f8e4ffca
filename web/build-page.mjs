#!/usr/bin/env node
// Makes the one self-contained page: the asyncified module, xterm.js and
// its CSS, the host and the page's scripts inlined, the icon as favicon,
// and a Content-Security-Policy that allows these inline parts (by their
// hashes) and nothing else: no request can leave the page.
//   build-page.mjs --wasm M --xterm DIR --icon PNG --version V --out PAGE
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    wasm: { type: "string" },
    xterm: { type: "string" },
    icon: { type: "string" },
    version: { type: "string" },
    out: { type: "string" },
  },
});
const text = (path) => readFileSync(path, "utf8");
const base64 = (path) => readFileSync(path).toString("base64");

const xtermJs = text(join(args.xterm, "lib", "xterm.js"))
  .replace(/\n\/\/# sourceMappingURL=.*\s*$/, "\n");
const scripts = [
  xtermJs,
  'const GAME_WASM = "' + base64(args.wasm) + '";\n',
  text(join(here, "wasi-host.js")),
  text(join(here, "page.js")),
];
for (const script of scripts) {
  if (/<\/script/i.test(script)) {
    throw new Error("a script holds </script and cannot be inlined");
  }
}
const hashes = scripts.map((script) => "'sha256-" +
  createHash("sha256").update(script).digest("base64") + "'");
const csp = ["default-src 'none'",
  "script-src " + hashes.join(" ") + " 'wasm-unsafe-eval'",
  // xterm.js styles its rows inline and adds a style sheet of its own.
  "style-src 'unsafe-inline'",
  "img-src data:",
  "base-uri 'none'",
  "form-action 'none'"].join("; ");

const fill = {
  CSP: csp,
  VERSION: args.version,
  ICON: base64(args.icon),
  XTERM_CSS: text(join(args.xterm, "css", "xterm.css")),
  PAGE_CSS: text(join(here, "page.css")),
  SCRIPTS: scripts.map((s) => "<script>" + s + "</script>").join("\n"),
};
const page = text(join(here, "page.html"))
  .replace(/{{(\w+)}}/g, (_, name) => fill[name]);
writeFileSync(args.out, page);
