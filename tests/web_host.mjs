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
// linear-time: input queued as many lines or as many tiny pieces takes time
// in proportion to its size, never its square.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { parseArgs } from "node:util";

const { createWasiHost } = createRequire(import.meta.url)(
  "../web/wasi-host.js");
const { values: args, positionals } = parseArgs({
  options: { wasm: { type: "string" }, case: { type: "string" } },
  allowPositionals: true,
});
const failures = [];

// A small seeded generator, so a failure can be played again.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// Runs the module with INPUT, a list of pieces, handed over as MODE says:
// "queued" all before the game starts, "wait" each once the game waits for
// it. Returns { status, output } (output as one Buffer).
async function play(module, pieces, mode, options = {}) {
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
  return { status, output: Buffer.concat(parts) };
}

// The case's input and output, and the name that ends both.
function baseCase() {
  const input = readFileSync(args.case + ".in", "latin1");
  const output = readFileSync(args.case + ".out", "latin1");
  const name = input.trim().split(/\s+/).pop();
  if (!output.endsWith(name + "\n")) {
    throw new Error(args.case + ".out does not end with the name " + name);
  }
  return {
    input: (n) => input.slice(0, input.lastIndexOf(name)) + n + "\n",
    output: (n) => output.slice(0, output.length - name.length - 1) + n + "\n",
  };
}

// Where two outputs first differ, shown readably.
function firstDifference(expected, actual) {
  let at = 0;
  while (at < expected.length && expected[at] === actual[at]) at++;
  const show = (b) => JSON.stringify(b.subarray(at, at + 40).toString("latin1"));
  return "first difference at byte " + at + " of " + expected.length +
    " (got " + actual.length + "): expected " + show(expected) + ", got " +
    show(actual);
}

function cut(text, points) {
  const bytes = Buffer.from(text, "latin1");
  const at = [0, ...points.slice().sort((a, b) => a - b), bytes.length];
  const pieces = [];
  for (let n = 1; n < at.length; n++) {
    if (at[n] > at[n - 1]) pieces.push(bytes.subarray(at[n - 1], at[n]));
  }
  return pieces;
}

async function longNames(module) {
  const base = baseCase();
  const next = random(20261223);
  // Lengths between 1 KB and 200 KB, 1.25 times apart, so that every size
  // at which the name's buffer grows (and moves) is crossed.
  const lengths = [];
  for (let n = 1024; n < 200 * 1024; n = Math.ceil(n * 1.25)) lengths.push(n);
  lengths.push(200 * 1024, 3 * 1024 * 1024);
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

async function timed(module, pieces, expectedLength) {
  const start = process.hrtime.bigint();
  const run = await play(module, pieces, "queued");
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0 || run.output.length !== expectedLength) {
    failures.push("a run of " + pieces.length + " pieces ended with status " +
      run.status + " and " + run.output.length + " bytes, expected " +
      expectedLength);
  }
  return seconds;
}

// Times SMALL and LARGE, four times the size: linear time gives about 4, a
// square 16. Each is the best of up to three runs (LARGE runs again only
// while it looks too slow), so that a moment the machine is busy elsewhere
// does not count; the bounds leave room for a slow machine.
async function scales(module, what, small, large) {
  let a = Infinity;
  for (let n = 0; n < 3; n++) {
    a = Math.min(a, await timed(module, small.pieces, small.length));
  }
  let b = await timed(module, large.pieces, large.length);
  for (let n = 1; n < 3 && b / a > 9 && b < 120; n++) {
    b = Math.min(b, await timed(module, large.pieces, large.length));
  }
  console.log(what + ": " + a.toFixed(2) + " s, then " + b.toFixed(2) +
              " s for four times as much (" + (b / a).toFixed(1) + "x)");
  if (b / a > 9 && b > 2) {
    failures.push(what + " grows faster than its size: " + a.toFixed(2) +
                  " s, then " + b.toFixed(2) + " s for four times as much");
  }
  if (b > 120) {
    failures.push(what + " took " + b.toFixed(0) + " s");
  }
}

async function linearTime(module) {
  const base = baseCase();
  // Blank lines at the name prompt, handed over a line a piece as the page
  // does: each is one read.
  const lines = (count) => {
    const first = base.input("Sam");
    const at = first.indexOf("\n") + 1;
    const pieces = [Buffer.from(first.slice(0, at))];
    for (let n = 0; n < count; n++) pieces.push(Buffer.from("\n"));
    pieces.push(Buffer.from(first.slice(at)));
    return { pieces, length: base.output("Sam").length };
  };
  await scales(module, "100K then 400K queued lines", lines(100000),
               lines(400000));
  // A long name in 3-byte pieces.
  const tiny = (size) => {
    const name = "n".repeat(size);
    const bytes = Buffer.from(base.input(name), "latin1");
    const pieces = [];
    for (let at = 0; at < bytes.length; at += 3) {
      pieces.push(bytes.subarray(at, at + 3));
    }
    return { pieces, length: base.output(name).length };
  };
  await scales(module, "1.25 MB then 5 MB in 3-byte pieces",
               tiny(1.25 * 1024 * 1024), tiny(5 * 1024 * 1024));
}

async function refusesUnknownImports() {
  // A module that imports only path_open.
  const name = (s) => [s.length, ...Buffer.from(s)];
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
    if (!/wasi_snapshot_preview1\.path_open/.test(error.message)) {
      failures.push("the refusal does not name the import: " + error.message);
    }
  }
}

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
await test(args.wasm && await WebAssembly.compile(readFileSync(args.wasm)));
if (failures.length) {
  console.log("FAIL: web host " + positionals[0]);
  for (const failure of failures) console.log(failure);
  process.exitCode = 1;
}
