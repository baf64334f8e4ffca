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
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;
// A long paste must not freeze the page: a run of reads that find their
// input waiting still hands the page back this often, and after this many
// reads at the most.
const YIELD_EVERY_MS = 8;
const YIELD_EVERY_READS = 1000;
// Typed input is kept in blocks of this size; a piece smaller than SMALL is
// copied into one, so a paste handed over a few bytes at a time costs its
// bytes and not an object per piece.
const BLOCK = 65536;
const SMALL = 16384;
const NEWLINE = 10;

// Hands the page (or node) back for a moment: by a message where there is
// no setImmediate, since a timer, unlike a message, waits a second or more
// in a hidden tab.
const handBack = typeof setImmediate === "function"
  ? () => new Promise((resolve) => setImmediate(resolve))
  : (() => {
      const channel = new MessageChannel();
      const waiting = [];
      channel.port1.onmessage = () => waiting.shift()();
      return () => new Promise((resolve) => {
        waiting.push(resolve);
        channel.port2.postMessage(0);
      });
    })();

// Thrown by proc_exit to stop the module; carries the exit status.
function ExitStatus(code) {
  this.code = code;
}

// Thrown into the module when the game is killed, so none of it runs on.
function Killed() {}

// Input waiting to be read, in time linear in its bytes however it was cut
// into pieces. take() hands over at most one line, as a terminal in
// canonical mode does.
function createInputQueue() {
  const entries = []; // unread bytes are entry.bytes[entry.start, entry.end)
  let head = 0;
  let open = null; // the last block, while small pieces still fit in it
  let waiting = 0;
  // The work done so far: bytes copied, and entries moved by compaction.
  const work = { copied: 0, moved: 0 };

  return {
    work,
    push(data) {
      waiting += data.length;
      if (data.length >= SMALL) {
        entries.push({ bytes: data, start: 0, end: data.length });
        open = null;
        return;
      }
      if (!open || open.bytes.length - open.end < data.length) {
        open = { bytes: new Uint8Array(BLOCK), start: 0, end: 0 };
        entries.push(open);
      }
      open.bytes.set(data, open.end);
      open.end += data.length;
      work.copied += data.length;
    },
    size: () => waiting,
    // Copies into TARGET up to and including the first line end; returns
    // the count and whether a line ended.
    take(target) {
      let count = 0;
      let lineEnded = false;
      while (!lineEnded && count < target.length && head < entries.length) {
        const entry = entries[head];
        const room = Math.min(target.length - count, entry.end - entry.start);
        const part = entry.bytes.subarray(entry.start, entry.start + room);
        const newline = part.indexOf(NEWLINE);
        const length = newline < 0 ? room : newline + 1;
        target.set(part.subarray(0, length), count);
        work.copied += length;
        count += length;
        entry.start += length;
        lineEnded = newline >= 0;
        if (entry.start === entry.end) {
          if (entry === open) open = null;
          entries[head++] = null;
        }
      }
      // Drop what has been read now and then, never per read.
      if (head >= 1024 && head * 2 >= entries.length) {
        work.moved += entries.length - head;
        entries.splice(0, head);
        head = 0;
      }
      waiting -= count;
      return [count, lineEnded];
    },
  };
}

// Returns a host for one run of the module. output(bytes) receives what
// the game writes to standard output. Call input(bytes) with typed input
// (the host keeps the bytes, so do not change them after), endInput() when
// it ends, kill() to end the game at once, and run(module) to play; run
// resolves to the exit status, or null when killed. options.yieldEveryMs
// says how long reads that find input may run before handing the page
// back (0: at every read); options.onWait is called each time the game
// starts to wait for input that has not come.
function createWasiHost(output, options = {}) {
  const yieldEveryMs = options.yieldEveryMs ?? YIELD_EVERY_MS;
  const queue = createInputQueue();
  let ended = false;
  let killed = false;
  let wake = null;
  let instance = null;
  let memory = null;
  let pending = null; // why the last read unwound: "wait" or "yield"
  // The room the module reserves for its unwound stack (see
  // async-stack.cpp): never memory its allocator can hand out.
  let stackAt = 0;
  let stackSize = 0;
  let lastYield = Date.now();
  // Reads served since the page was last handed back, and the most ever.
  let reads = 0;
  let mostReads = 0;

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

  // Fills the iovecs from the queue, one line at most; returns the count.
  function deliver(iovs, count) {
    let total = 0;
    for (let n = 0; n < count; n++) {
      const base = view().getUint32(iovs + 8 * n, true);
      const size = view().getUint32(iovs + 8 * n + 4, true);
      const [taken, lineEnded] = queue.take(bytes(base, size));
      total += taken;
      if (lineEnded || taken < size) {
        break;
      }
    }
    return total;
  }

  function fdRead(fd, iovs, count, nread) {
    const exports = instance.exports;
    // A read resumed after a yield reads at once, so that it cannot yield
    // forever.
    const resumed = exports.asyncify_get_state() === ASYNCIFY_REWINDING;
    if (resumed) {
      exports.asyncify_stop_rewind();
    }
    if (killed) {
      throw new Killed();
    }
    if (fd !== 0) {
      return WASI_EBADF;
    }
    const ready = queue.size() > 0 || ended;
    const mustYield = !resumed && (reads >= YIELD_EVERY_READS ||
      Date.now() - lastYield >= yieldEveryMs);
    if (ready && !mustYield) {
      reads++;
      mostReads = Math.max(mostReads, reads);
      view().setUint32(nread, deliver(iovs, count), true);
      return WASI_ESUCCESS;
    }
    // Nothing to read yet (or time to let the page breathe): unwind.
    pending = ready ? "yield" : "wait";
    view().setUint32(stackAt, stackAt + 8, true);
    view().setUint32(stackAt + 4, stackAt + stackSize, true);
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
  // lacks, or lacks the room for its unwound stack, rather than letting it
  // run into a missing function or write where it should not.
  function check(module) {
    const missing = WebAssembly.Module.imports(module)
      .filter((i) => !(imports[i.module] && i.name in imports[i.module]))
      .map((i) => i.module + "." + i.name);
    if (missing.length) {
      throw new Error("the game needs " + missing.join(", ") +
                      ", which this host does not provide");
    }
    const exported = WebAssembly.Module.exports(module).map((e) => e.name);
    for (const name of ["vask_async_stack", "vask_async_stack_size"]) {
      if (!exported.includes(name)) {
        throw new Error("the game does not export " + name +
                        ", where this host keeps its stack");
      }
    }
  }

  async function run(module) {
    check(module);
    if (killed) {
      return null;
    }
    instance = await WebAssembly.instantiate(module, imports);
    if (killed) {
      return null;
    }
    const exports = instance.exports;
    memory = exports.memory;
    stackAt = exports.vask_async_stack.value;
    stackSize = view().getUint32(exports.vask_async_stack_size.value, true);
    for (;;) {
      try {
        exports._start();
      } catch (error) {
        if (error instanceof ExitStatus) {
          return error.code;
        }
        if (error instanceof Killed) {
          return null;
        }
        throw error;
      }
      if (exports.asyncify_get_state() !== ASYNCIFY_UNWINDING) {
        return 0;
      }
      exports.asyncify_stop_unwind();
      if (pending === "wait") {
        const woken = new Promise((resolve) => { wake = resolve; });
        options.onWait?.();
        await woken;
      } else {
        await handBack();
      }
      lastYield = Date.now();
      reads = 0;
      if (killed) {
        return null;
      }
      exports.asyncify_start_rewind(stackAt);
    }
  }

  return {
    input(data) {
      if (!ended && !killed && data.length) {
        queue.push(data);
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
    // Whether the game waits for input that has not come.
    waiting: () => wake !== null,
    // The most reads served before the page was handed back.
    mostReads: () => mostReads,
    // The input queue's work so far: bytes copied, entries moved.
    work: () => ({ ...queue.work }),
    run,
  };
}

if (typeof module !== "undefined") {
  module.exports = { createWasiHost };
}
