#!/usr/bin/env node
// Tests of the page's WASI host under node, beyond the transcript cases:
//
//   web_host.mjs refuses-unknown-imports
//   web_host.mjs long-names --wasm vask-rpg.async.wasm --case tests/cases/X
//   web_host.mjs linear-time --wasm vask-rpg.async.wasm --case tests/cases/X
//
// refuses-unknown-imports: a module that needs an import the host lacks is
// refused at load time, by name, instead of running into a missing function.
// long-names: names from 1 KB to 200 KB, and a few MB once, cut at varied
// points, with reads made to wait for each piece or to yield at every read,
// come back whole in the thanks. X is a case whose input is a number and
// a name (shot-at-first-prompt): the expected output is its own with the
// name swapped.
// linear-time: input queued as many lines or as many tiny pieces costs the
// host work in proportion to its size, never its square (counted, not
// timed: bench/web.mjs times it).
import { readFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { caseWithName } from "../tools/texts.mjs";

import { createWasiHost } from "../web/host/wasi-host.js";
const { values: args, positionals } = parseArgs({
  options: { wasm: { type: "string" }, case: { type: "string" } },
  allowPositionals: true,
});
/** @type {Failures} */
const failures = [];

/**
 * A small seeded generator, so a failure can be played again.
 * @param {number} seed
 */
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/**
 * Runs the module with INPUT, a list of pieces, handed over as MODE says:
 * "queued" all before the game starts, "wait" each once the game waits for
 * it. Returns { status, output, work } (output as one Buffer, work as
 * host.work() tells it).
 * @param {WebAssembly.Module} module
 * @param {Buffer[]} pieces
 * @param {"queued" | "wait"} mode
 * @param {{ yieldEveryMs?: number }} [options]
 */
async function play(module, pieces, mode, options = {}) {
  /** @type {Buffer[]} */
  const parts = [];
  const host = createWasiHost((bytes) => parts.push(Buffer.from(bytes)),
                              options);
  if (mode === "queued") {
    for (const piece of pieces) host.input(piece);
    host.endInput();
  } else {
    (async () => {
      for (const piece of pieces) {
        await new Promise((resolve) => setTimeout(resolve, 1));
        host.input(piece);
      }
      await new Promise((resolve) => setTimeout(resolve, 1));
      host.endInput();
    })();
  }
  const status = await host.run(module);
  return { status, output: Buffer.concat(parts), work: host.work() };
}

/**
 * Where two outputs first differ, shown readably.
 * @param {Buffer} expected
 * @param {Buffer} actual
 */
function firstDifference(expected, actual) {
  let at = 0;
  while (at < expected.length && expected[at] === actual[at]) at++;
  const show = (/** @type {Buffer} */ b) =>
    JSON.stringify(b.subarray(at, at + 40).toString("latin1"));
  return "first difference at byte " + at + " of " + expected.length +
    " (got " + actual.length + "): expected " + show(expected) + ", got " +
    show(actual);
}

/**
 * TEXT's bytes in pieces, cut at POINTS.
 * @param {string} text
 * @param {number[]} points
 */
function cut(text, points) {
  const bytes = Buffer.from(text, "latin1");
  const at = [0, ...points.slice().sort((a, b) => a - b), bytes.length];
  const pieces = [];
  for (let n = 1; n < at.length; n++) {
    if (at[n] > at[n - 1]) pieces.push(bytes.subarray(at[n - 1], at[n]));
  }
  return pieces;
}

/**
 * @param {WebAssembly.Module} module
 */
async function longNames(module) {
  const base = caseWithName(String(args.case));
  const next = random(20261223);
  // Lengths between 1 KB and 200 KB, 1.25 times apart, so that every size
  // at which the name's buffer grows (and moves) is crossed.
  const lengths = [];
  for (let n = 1024; n < 200 * 1024; n = Math.ceil(n * 1.25)) lengths.push(n);
  lengths.push(200 * 1024, 3 * 1024 * 1024);
  /** @type {Array<[string, "wait" | "queued", { yieldEveryMs?: number }]>} */
  const ways = [
    ["each piece waited for", "wait", {}],
    ["every read yielding", "queued", { yieldEveryMs: 0 }],
  ];
  for (const length of lengths) {
    // Printable bytes that change along the name, so a piece written over
    // it shows.
    let name = "";
    for (let n = 0; name.length < length; n++) name += String(n) + "/";
    name = name.slice(0, length);
    const input = base.input(name);
    const expected = Buffer.from(base.output(name), "latin1");
    for (const [way, mode, options] of ways) {
      for (const ending of ["with Enter", "at the end of the input"]) {
        const text = ending === "with Enter" ? input : input.slice(0, -1);
        // One to four cuts, at least one inside the name.
        const cuts = Array.from({ length: 1 + Math.floor(next() * 4) },
          () => 2 + Math.floor(next() * (text.length - 2)));
        const run = await play(module, cut(text, cuts), mode, options);
        if (run.status !== 0 || !run.output.equals(expected)) {
          failures.push("a name of " + length + " bytes, " + ending + ", " +
            way + ", cut at " + cuts.join(",") + ": status " + run.status +
            "; " + firstDifference(expected, run.output));
        }
      }
    }
  }
}

/**
 * Plays INPUT (its pieces, and the output's length) queued, and holds the
 * host's work to its size: each byte copied at most twice (into the queue,
 * out to the game), and compaction moving no more entries than there are
 * pieces. A host that copies or moves the queue per piece or per read
 * fails at once, however fast the machine.
 * @param {WebAssembly.Module} module
 * @param {string} what
 * @param {{ pieces: Buffer[], length: number }} input
 */
async function linear(module, what, input) {
  const run = await play(module, input.pieces, "queued");
  const { work } = run;
  const bytes = input.pieces.reduce((sum, piece) => sum + piece.length, 0);
  if (run.status !== 0 || run.output.length !== input.length) {
    failures.push(what + ": status " + run.status + " and " +
                  run.output.length + " bytes, expected " + input.length);
  }
  if (work.copied > 2 * bytes || work.moved > input.pieces.length) {
    failures.push(what + ": " + work.copied + " bytes copied and " +
                  work.moved + " entries moved for " + bytes + " bytes in " +
                  input.pieces.length + " pieces");
  }
}

/**
 * @param {WebAssembly.Module} module
 */
async function linearTime(module) {
  const base = caseWithName(String(args.case));
  // Blank lines at the name prompt, handed over a line a piece as the page
  // does: each is one read.
  const lines = (/** @type {number} */ count) => {
    const first = base.input("Sam");
    const at = first.indexOf("\n") + 1;
    const pieces = [Buffer.from(first.slice(0, at))];
    for (let n = 0; n < count; n++) pieces.push(Buffer.from("\n"));
    pieces.push(Buffer.from(first.slice(at)));
    return { pieces, length: base.output("Sam").length };
  };
  await linear(module, "400K queued lines", lines(400000));
  // A long name in 3-byte pieces.
  const tiny = (/** @type {number} */ size) => {
    const name = "n".repeat(size);
    const bytes = Buffer.from(base.input(name), "latin1");
    const pieces = [];
    for (let at = 0; at < bytes.length; at += 3) {
      pieces.push(bytes.subarray(at, at + 3));
    }
    return { pieces, length: base.output(name).length };
  };
  await linear(module, "5 MB in 3-byte pieces", tiny(5 * 1024 * 1024));
}

async function refusesUnknownImports() {
  // A module that imports only path_open.
  const name = (/** @type {string} */ s) => [s.length, ...Buffer.from(s)];
  const imports = [1, ...name("wasi_snapshot_preview1"), ...name("path_open"),
    0, 0];
  const bytes = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0,
    1, 4, 1, 0x60, 0, 0, // one type: () -> ()
    2, imports.length, ...imports]);
  const module = await WebAssembly.compile(bytes);
  try {
    await createWasiHost(() => {}).run(module);
    failures.push("the host ran a module that needs path_open");
  } catch (error) {
    const said = String(/** @type {Error} */ (error).message);
    if (!/wasi_snapshot_preview1\.path_open/.test(said)) {
      failures.push("the refusal does not name the import: " + said);
    }
  }
}

/** @type {Record<string, (module: WebAssembly.Module) => Promise<void>>} */
const tests = {
  "refuses-unknown-imports": refusesUnknownImports,
  "long-names": longNames,
  "linear-time": linearTime,
};
const test = tests[positionals[0]];
if (!test) {
  console.log("usage: web_host.mjs " + Object.keys(tests).join("|") +
              " [--wasm M --case C]");
  process.exit(2);
}
// The module, where the test plays one.
const module = args.wasm ? await WebAssembly.compile(readFileSync(args.wasm))
  : /** @type {WebAssembly.Module} */ (/** @type {unknown} */ (null));
await test(module);
if (failures.length) {
  console.log("FAIL: web host " + positionals[0]);
  for (const failure of failures) console.log(failure);
  process.exitCode = 1;
}
