#!/usr/bin/env node
// Runs the game module as clang builds it with node's own WASI, on this
// process's standard streams. For the tests.
//   run-wasi.mjs vask-rpg.wasm < input
import { readFileSync } from "node:fs";

// node warns on stderr that WASI is experimental; the game's stderr must
// stay empty, so drop warnings.
process.removeAllListeners("warning");
const { WASI } = await import("node:wasi");
const wasi = new WASI({ version: "preview1", args: ["vask-rpg"], env: {} });
const module = await WebAssembly.compile(readFileSync(process.argv[2]));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
