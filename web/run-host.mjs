#!/usr/bin/env node
// Runs the asyncified game module through the page's own WASI host, with
// this process's standard streams: input is handed over in small pieces, a
// few bytes at a time, as typing delivers it. For the tests, and for the
// benchmark with --piece=N (N bytes a piece).
//   run-host.mjs [--piece=N] vask-rpg.async.wasm < input
import { readFileSync } from "node:fs";

import { createWasiHost } from "./host/wasi-host.js";
const host = createWasiHost((bytes) => process.stdout.write(bytes));
const option = process.argv.find((a) => a.startsWith("--piece="));
const PIECE = option ? Number(option.slice(8)) : 3;
const wasm = process.argv.slice(2).find((a) => !a.startsWith("--"));

process.stdin.on("data", (data) => {
  for (let at = 0; at < data.length; at += PIECE) {
    const piece = data.subarray(at, at + PIECE);
    setTimeout(() => host.input(piece), 0);
  }
});
process.stdin.on("end", () => setTimeout(() => host.endInput(), 0));

const module = await WebAssembly.compile(readFileSync(wasm));
const status = await host.run(module);
process.stdin.destroy();
process.exitCode = status ?? 1;
