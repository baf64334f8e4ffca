// A WASI host for the game's WebAssembly module: exactly the imports the
// module uses, nothing more. Standard output goes to output() as it is
// written (the game's own flushes decide when), standard error to the
// console. The module is asyncified around fd_read, so a read that finds no
// input yet unwinds to the host, which waits for input() and resumes it;
// the page never blocks. The same file runs in the page and under node.
"use strict";

const WASI_ESUCCESS = 0;
const WASI_EBADF = 8;
const WASI_ESPIPE = 70;
const WASI_FILETYPE_UNKNOWN = 0;
const ASYNCIFY_NORMAL = 0;
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;
// Where the unwound call stack is kept while a read waits: one page of its
// own at the top of memory.
const ASYNCIFY_STACK_SIZE = 65536;
// A long paste must not freeze the page: a run of reads that find their
// input waiting still hands the page back this often.
const YIELD_EVERY_MS = 8;

// Thrown by proc_exit to stop the module; carries the exit status.
function ExitStatus(code) {
  this.code = code;
}

// Returns a host for one run of the module. output(bytes) receives what
// the game writes to standard output. Call input(bytes) with typed input,
// endInput() when it ends, kill() to end the game at once, and
// run(module) to play; run resolves to the exit status.
function createWasiHost(output) {
  const chunks = []; // each read takes from the first only, as a terminal's
  let ended = false;
  let killed = false;
  let wake = null;
  let instance = null;
  let memory = null;
  let pending = null; // why the last read unwound: "wait" or "yield"
  let stackAt = 0;
  let lastYield = Date.now();

  function view() {
    return new DataView(memory.buffer);
  }

  function bytes(pointer, length) {
    return new Uint8Array(memory.buffer, pointer, length);
  }

  function notify() {
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  // Copies what the first chunk holds into the iovecs; returns the count.
  function deliver(iovs, count) {
    const chunk = chunks[0];
    let taken = 0;
    for (let n = 0; n < count && taken < chunk.length; n++) {
      const base = view().getUint32(iovs + 8 * n, true);
      const size = view().getUint32(iovs + 8 * n + 4, true);
      const part = chunk.subarray(taken, taken + size);
      bytes(base, part.length).set(part);
      taken += part.length;
    }
    if (taken === chunk.length) {
      chunks.shift();
    } else {
      chunks[0] = chunk.subarray(taken);
    }
    return taken;
  }

  function fdRead(fd, iovs, count, nread) {
    const exports = instance.exports;
    if (exports.asyncify_get_state() === ASYNCIFY_REWINDING) {
      exports.asyncify_stop_rewind();
    }
    if (fd !== 0) {
      return WASI_EBADF;
    }
    const mustYield = Date.now() - lastYield > YIELD_EVERY_MS;
    if ((chunks.length || ended) && !mustYield) {
      const taken = chunks.length ? deliver(iovs, count) : 0;
      view().setUint32(nread, taken, true);
      return WASI_ESUCCESS;
    }
    // Nothing to read yet (or time to let the page breathe): unwind.
    pending = mustYield && (chunks.length || ended) ? "yield" : "wait";
    view().setUint32(stackAt, stackAt + 8, true);
    view().setUint32(stackAt + 4, stackAt + ASYNCIFY_STACK_SIZE, true);
    exports.asyncify_start_unwind(stackAt);
    return WASI_ESUCCESS;
  }

  function fdWrite(fd, iovs, count, nwritten) {
    if (fd !== 1 && fd !== 2) {
      return WASI_EBADF;
    }
    let total = 0;
    const parts = [];
    for (let n = 0; n < count; n++) {
      const base = view().getUint32(iovs + 8 * n, true);
      const size = view().getUint32(iovs + 8 * n + 4, true);
      parts.push(bytes(base, size).slice());
      total += size;
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    if (fd === 1) {
      output(all);
    } else {
      console.error(new TextDecoder().decode(all));
    }
    view().setUint32(nwritten, total, true);
    return WASI_ESUCCESS;
  }

  const imports = {
    wasi_snapshot_preview1: {
      environ_get: () => WASI_ESUCCESS,
      environ_sizes_get(count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return WASI_ESUCCESS;
      },
      fd_close: () => WASI_ESUCCESS,
      // Not a terminal and not seekable: the C library then buffers as it
      // does on a pipe, and only the game's flushes write.
      fd_fdstat_get(fd, stat) {
        if (fd > 2) {
          return WASI_EBADF;
        }
        bytes(stat, 24).fill(0);
        view().setUint8(stat, WASI_FILETYPE_UNKNOWN);
        return WASI_ESUCCESS;
      },
      fd_read: fdRead,
      fd_seek: () => WASI_ESPIPE,
      fd_write: fdWrite,
      proc_exit(code) {
        throw new ExitStatus(code);
      },
    },
  };

  // Fails with a clear message when the module needs an import the host
  // lacks, rather than letting it run into a missing function.
  function check(module) {
    const missing = WebAssembly.Module.imports(module)
      .filter((i) => !(imports[i.module] && i.name in imports[i.module]))
      .map((i) => i.module + "." + i.name);
    if (missing.length) {
      throw new Error("the game needs " + missing.join(", ") +
                      ", which this host does not provide");
    }
  }

  async function run(module) {
    check(module);
    instance = await WebAssembly.instantiate(module, imports);
    memory = instance.exports.memory;
    stackAt = memory.buffer.byteLength;
    memory.grow(ASYNCIFY_STACK_SIZE / 65536);
    const exports = instance.exports;
    for (;;) {
      try {
        exports._start();
      } catch (error) {
        if (error instanceof ExitStatus) {
          return error.code;
        }
        throw error;
      }
      if (exports.asyncify_get_state() !== ASYNCIFY_UNWINDING) {
        return 0;
      }
      exports.asyncify_stop_unwind();
      if (pending === "wait") {
        await new Promise((resolve) => { wake = resolve; });
      } else {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      lastYield = Date.now();
      if (killed) {
        return null;
      }
      exports.asyncify_start_rewind(stackAt);
    }
  }

  return {
    input(data) {
      if (!ended && data.length) {
        chunks.push(data);
        notify();
      }
    },
    endInput() {
      ended = true;
      notify();
    },
    kill() {
      killed = true;
      notify();
    },
    run,
  };
}

if (typeof module !== "undefined") {
  module.exports = { createWasiHost };
}
