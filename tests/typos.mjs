#!/usr/bin/env node
// The type check catches the typos a person makes most: each misspelling
// below, put alone into the page's code, must fail it, and the code as it
// is must pass. A shape typed loosely again (an object passed as any, a
// field not known as one) lets its typo through, and fails here.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import ts from "typescript";

const ROOT = fileURLToPath(new URL("..", import.meta.url));

// [file, what it spells, the misspelling, what it is].
/** @type {Array<[string, string, string, string]>} */
const TYPOS = [
  ["web/page/line.js", "field.selectionStart", "field.selectionStrat",
   "a property of the answer field"],
  ["web/page/line.js", "l.shown.unmarkWide()", "l.shown.unmarkwide()",
   "a method of the line's view"],
  ["web/page/discipline.js", "line.drawAtEnd()", "line.drawAtend()",
   "a method of the line"],
  ["web/page/game.js", "g.writer.reset()", "g.writer.rest()",
   "a method of the writer"],
  ["web/page/game.js", "run.pacing.stop()", "run.pacing.stops()",
   "a method of a run's pacing"],
  ["web/page/main.js", "games.playing()", "games.playin()",
   "a method of the games"],
];

const config = ts.getParsedCommandLineOfConfigFile(
  ROOT + "tsconfig.json", {},
  { ...ts.sys, onUnRecoverableConfigFileDiagnostic: (d) => {
    throw new Error(ts.flattenDiagnosticMessageText(d.messageText, "\n"));
  } });
if (!config) throw new Error("tsconfig.json cannot be read");
const { options } = config;
// The page's own files: the typos are in them, and the rest of the check
// is the types test's.
const page = config.fileNames.filter((f) => f.startsWith(ROOT + "web/"));

/** @type {ts.Program | undefined} */
let last;
/**
 * The type check's errors with FILE (a path from the root) holding TEXT,
 * or as it is.
 * @param {string} [file]
 * @param {string} [text]
 */
function errors(file, text) {
  const host = ts.createCompilerHost(options);
  const read = host.readFile;
  host.readFile = (path) => file && path === ROOT + file ? text : read(path);
  last = ts.createProgram({ rootNames: page, options, host,
                            oldProgram: last });
  return ts.getPreEmitDiagnostics(last).map((d) => (d.file
    ? d.file.fileName.slice(ROOT.length) + ": " : "") +
    ts.flattenDiagnosticMessageText(d.messageText, " "));
}

/** @type {string[]} */
const failures = [];
const clean = errors();
if (clean.length) {
  failures.push("the code as it is fails the type check:", ...clean);
}
for (const [file, right, wrong, what] of TYPOS) {
  const source = readFileSync(ROOT + file, "utf8");
  if (!source.includes(right)) {
    failures.push(file + " no longer spells " + right + ": name another " +
                  "use of " + what + " here");
    continue;
  }
  if (!errors(file, source.replace(right, wrong)).length) {
    failures.push(file + ": " + wrong + " for " + right + " (" + what +
                  ") passes the type check");
  }
}
if (failures.length) {
  console.log(failures.join("\n"));
  process.exit(1);
}
console.log(TYPOS.length + " typos caught, the code as it is clean");
