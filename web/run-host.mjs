#!/usr/bin/env node
// Runs the asyncified game module through the page's own WASI host, with
// this process's standard streams: input is handed over in small pieces, a
// few bytes at a time, as typing delivers it. For the tests.
//   run-host.mjs vask-rpg.async.wasm < input
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const { createWasiHost } = createRequire(import.meta.url)("./wasi-host.js");
const host = createWasiHost((bytes) => process.stdout.write(bytes));
const PIECE = 3;

process.stdin.on("data", (data) => {
  for (let at = 0; at < data.length; at += PIECE) {
    const piece = data.subarray(at, at + PIECE);
    setTimeout(() => host.input(piece), 0);
  }
});
process.stdin.on("end", () => setTimeout(() => host.endInput(), 0));

const module = await WebAssembly.compile(readFileSync(process.argv[2]));
const status = await host.run(module);
process.stdin.destroy();
process.exitCode = status ?? 1;
