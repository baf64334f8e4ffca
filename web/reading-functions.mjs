#!/usr/bin/env node
// Finds the functions of the game's module that are on its stack when it
// reads, and names them for wasm-opt's asyncify, which then instruments
// those alone (with --pass-arg=asyncify-ignore-indirect and
// --pass-arg=asyncify-addlist@@LIST) rather than every function that makes
// an indirect call: most of libc++'s streams and locales, some 115 KiB of
// module that the page carries and compiles before its first prompt.
//   reading-functions.mjs IN.wasm OUT.wasm LIST
// The module, not yet asyncified, is played through the page's imports,
// handed one byte a read so that every place that consumes input reads,
// over games that take each of its reads, each game also cut short at every
// byte for the end of input there; V8's stack at each read says who waits.
// OUT is IN with a name section naming those functions, LIST their names.
// A read the games miss is a game that breaks on the page, and the host's
// tests play every case through the module this makes.
import { readFileSync, writeFileSync } from "node:fs";
import { setFlagsFromString } from "node:v8";

import { ExitStatus, WASI_ESUCCESS, createImports }
  from "./host/wasi-imports.js";

// Each of the game's reads: the fight's prompt with numbers, signs, letters
// to skip, two numbers a line, blank and CR-ended lines, a number too big;
// a death and a win; names with spaces and none.
const GAMES = [
  "1\n1\n1\nVask\n",
  "2\nVask\n",
  "a\n1 1\n\n  3\n1\n1\nBob Smith\n",
  "+1\n-1\n1e\n0x1\n99999999999999999999\n1\n1\n1\nV",
  "\t\r\n1\r\n1\r\n1\r\nV\r\n",
  "x1y\n 12\n1\n1\n1\n  Name  more\n",
];
// Far more reads than any of GAMES takes: the game is stuck.
const MOST_READS = 10000;

const [input, output, list] = process.argv.slice(2);
if (!list) {
  console.error("usage: reading-functions.mjs IN.wasm OUT.wasm LIST");
  process.exit(2);
}
// Kept in V8's baseline compiler, which inlines nothing: every function
// waiting is a frame of the stack.
setFlagsFromString("--no-wasm-tier-up");
const bytes = readFileSync(input);
const module = new WebAssembly.Module(bytes);
if (WebAssembly.Module.customSections(module, "name").length) {
  console.error(input + " has names already: link it with --strip-all");
  process.exit(1);
}
Error.stackTraceLimit = Infinity;

/**
 * Plays the game on TEXT, a byte a read; adds to WAITING the index of every
 * function on the stack at a read.
 * @param {string} text
 * @param {Set<number>} waiting
 */
function play(text, waiting) {
  /** @type {WebAssembly.Memory} */
  let memory;
  let at = 0;
  let reads = 0;
  /**
   * @param {number} iovs
   * @param {number} count
   * @param {number} nread
   */
  function read(iovs, count, nread) {
    const stack = new Error().stack ?? "";
    for (const [, index] of stack.matchAll(/wasm-function\[(\d+)\]/g)) {
      waiting.add(Number(index));
    }
    if (++reads > MOST_READS) throw new Error("the game reads on and on");
    const view = new DataView(memory.buffer);
    let got = 0;
    if (at < text.length && count > 0 && view.getUint32(iovs + 4, true) > 0) {
      view.setUint8(view.getUint32(iovs, true), text.charCodeAt(at++));
      got = 1;
    }
    view.setUint32(nread, got, true);
    return WASI_ESUCCESS;
  }
  const imports = createImports(() => memory, read, () => {});
  const instance = new WebAssembly.Instance(module, imports);
  const exports = /** @type {{ memory: WebAssembly.Memory,
    _start: () => void }} */ (/** @type {unknown} */ (instance.exports));
  memory = exports.memory;
  try {
    exports._start();
  } catch (e) {
    if (!(e instanceof ExitStatus)) throw e;
  }
}

/** @type {Set<number>} */
const waiting = new Set();
for (const game of GAMES) {
  for (let end = 0; end <= game.length; end++) {
    play(game.slice(0, end), waiting);
  }
}
const names = [...waiting].sort((a, b) => a - b)
  .map((index) => /** @type {const} */ ([index, "vask_reads_" + index]));

/**
 * Unsigned LEB128, as the binary format writes its numbers.
 * @param {number} n
 */
function leb(n) {
  const out = [];
  do {
    out.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
    n >>>= 7;
  } while (n);
  return out;
}
const text = (/** @type {string} */ s) =>
  [...leb(s.length), ...Buffer.from(s, "latin1")];
const sized = (/** @type {number[]} */ body) => [...leb(body.length), ...body];
// A custom section "name" with the function names' subsection (1) alone.
const entries = names.flatMap(([index, name]) =>
  [...leb(index), ...text(name)]);
const subsection = [1, ...sized([...leb(names.length), ...entries])];
const section = [0, ...sized([...text("name"), ...subsection])];
writeFileSync(output, Buffer.concat([bytes, Buffer.from(section)]));
writeFileSync(list, names.map(([, name]) => name).join(","));
