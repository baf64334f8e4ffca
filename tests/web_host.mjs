#!/usr/bin/env node
// The page's WASI host must refuse, at load time and by name, a module that
// needs an import it does not provide, instead of running it into a
// missing function. The module here imports only path_open.
import { createRequire } from "node:module";

const { createWasiHost } = createRequire(import.meta.url)(
  "../web/wasi-host.js");
const name = (s) => [s.length, ...Buffer.from(s)];
const imports = [1, ...name("wasi_snapshot_preview1"), ...name("path_open"),
  0, 0];
const bytes = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0,
  1, 4, 1, 0x60, 0, 0, // one type: () -> ()
  2, imports.length, ...imports]);
const module = await WebAssembly.compile(bytes);
try {
  await createWasiHost(() => {}).run(module);
  console.log("FAIL: the host ran a module that needs path_open");
  process.exitCode = 1;
} catch (error) {
  if (!/wasi_snapshot_preview1\.path_open/.test(error.message)) {
    console.log("FAIL: the refusal does not name the import: " +
                error.message);
    process.exitCode = 1;
  }
}
