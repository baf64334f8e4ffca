#!/usr/bin/env node
// Runs the asyncified game module through the page's own WASI host, with
// this process's standard streams: input is handed over in small pieces, a
// few bytes at a time, as typing delivers it. For the tests, and for the
// benchmark with --piece=N (N bytes a piece).
//   run-host.mjs [--piece=N] vask-rpg.async.wasm < input
//   run-host.mjs --batch vask-rpg.async.wasm < inputs.json > results.json
// With --batch it plays many games in this one process, a fresh instance
// of the module each, which saves a test a node start for every game: the
// input is a JSON list of base64 inputs, the output a list of
// {status, stdout, error} (stdout in base64; error what the host threw,
// or "timeout" for a game that did not end in 5 s).
import { readFileSync } from "node:fs";

import { createWasiHost } from "../web/host/wasi-host.js";
const option = process.argv.find((a) => a.startsWith("--piece="));
const PIECE = option ? Number(option.slice(8)) : 3;
const wasm = process.argv.slice(2).find((a) => !a.startsWith("--"));
if (!wasm) {
  console.error("usage: run-host.mjs [--piece=N | --batch] MODULE.wasm");
  process.exit(2);
}
const module = await WebAssembly.compile(readFileSync(wasm));

/**
 * Hands DATA to HOST in pieces, each in a task of its own.
 * @param {Host} host
 * @param {Uint8Array} data
 */
function feed(host, data) {
  for (let at = 0; at < data.length; at += PIECE) {
    const piece = data.subarray(at, at + PIECE);
    setTimeout(() => host.input(piece), 0);
  }
}

if (process.argv.includes("--batch")) {
  const inputs = JSON.parse(readFileSync(0, "utf8"));
  const results = [];
  for (const input of inputs) {
    /** @type {Buffer[]} */
    const out = [];
    const host = createWasiHost((bytes) => out.push(Buffer.from(bytes)));
    feed(host, Buffer.from(input, "base64"));
    setTimeout(() => host.endInput(), 0);
    let timer;
    const result = await Promise.race([
      host.run(module).then((status) => ({ status }),
                            (e) => ({ status: 1, error: String(e) })),
      new Promise((resolve) => {
        timer = setTimeout(() => resolve({ error: "timeout" }), 5000);
      })]);
    clearTimeout(timer);
    results.push({ ...result, stdout: Buffer.concat(out).toString("base64") });
  }
  process.stdout.write(JSON.stringify(results));
} else {
  const host = createWasiHost((bytes) => process.stdout.write(bytes));
  process.stdin.on("data", (data) => feed(host, data));
  process.stdin.on("end", () => setTimeout(() => host.endInput(), 0));
  const status = await host.run(module);
  process.stdin.destroy();
  process.exitCode = status ?? 1;
}
