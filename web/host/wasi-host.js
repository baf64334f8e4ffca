// A WASI host for the game's WebAssembly module: exactly the imports the
// module uses, nothing more. Standard output goes to output() as it is
// written (the game's own flushes decide when), standard error to the
// console. The module is asyncified around fd_read, so a read that finds no
// input yet unwinds to the host, which waits for input() and resumes it;
// the page never blocks. The same module runs in the page and under node.
import { createAsyncifyDriver } from "./asyncify.js";
import { handBack } from "./hand-back.js";
import { createInputQueue } from "./input-queue.js";
import { ExitStatus, checkModule, createImports } from "./wasi-imports.js";

// A long paste must not freeze the page: a run of reads that find their
// input waiting still hands the page back this often, and after this many
// reads at the most.
export const YIELD_EVERY_MS = 8;
export const YIELD_EVERY_READS = 1000;

/**
 * Thrown into the module when the game is killed, so none of it runs on.
 * @constructor
 */
function Killed() {}

/**
 * Returns a host for one run of the module. output(bytes) receives what
 * the game writes to standard output. Call input(bytes) with typed input
 * (the host keeps the bytes, so do not change them after), endInput() when
 * it ends, kill() to end the game at once, and run(module) to play; run
 * resolves to the exit status, or null when killed. options.yieldEveryMs
 * says how long reads that find input may run before handing the page
 * back (0: at every read); options.onWait is called each time the game
 * starts to wait for input that has not come.
 * @param {(bytes: Uint8Array) => void} output
 * @param {{ yieldEveryMs?: number, onWait?: () => void }} [options]
 */
export function createWasiHost(output, options = {}) {
  const yieldEveryMs = options.yieldEveryMs ?? YIELD_EVERY_MS;
  const queue = createInputQueue();
  const driver = createAsyncifyDriver();
  let ended = false;
  let killed = false;
  /** @type {(() => void) | null} */
  let wake = null;
  // Set once the module runs.
  let memory = /** @type {WebAssembly.Memory} */ (/** @type {unknown} */ (
    null));
  // Why the last read unwound.
  /** @type {"wait" | "yield" | null} */
  let pending = null;
  let lastYield = Date.now();
  // Reads served since the page was last handed back, and the most ever.
  let reads = 0;
  let mostReads = 0;

  function notify() {
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  /**
   * Fills the iovecs from the queue, one line at most; returns the count.
   * @param {number} iovs
   * @param {number} count
   */
  function deliver(iovs, count) {
    const view = new DataView(memory.buffer);
    let total = 0;
    for (let n = 0; n < count; n++) {
      const base = view.getUint32(iovs + 8 * n, true);
      const size = view.getUint32(iovs + 8 * n + 4, true);
      const [taken, lineEnded] =
        queue.take(new Uint8Array(memory.buffer, base, size));
      total += taken;
      if (lineEnded || taken < size) {
        break;
      }
    }
    return total;
  }

  /**
   * @param {number} iovs
   * @param {number} count
   * @param {number} nread
   */
  function read(iovs, count, nread) {
    // A read resumed after a yield reads at once, so that it cannot yield
    // forever.
    const resumed = driver.resumed();
    if (killed) {
      throw new Killed();
    }
    const ready = queue.size() > 0 || ended;
    const mustYield = !resumed && (reads >= YIELD_EVERY_READS ||
      Date.now() - lastYield >= yieldEveryMs);
    if (ready && !mustYield) {
      reads++;
      mostReads = Math.max(mostReads, reads);
      const taken = deliver(iovs, count);
      new DataView(memory.buffer).setUint32(nread, taken, true);
      return 0;
    }
    // Nothing to read yet (or time to let the page breathe): unwind.
    pending = ready ? "yield" : "wait";
    driver.unwind();
    return 0;
  }

  const imports = createImports(() => memory, read, (fd, bytes) => {
    if (fd === 1) {
      output(bytes);
    } else {
      console.error(new TextDecoder().decode(bytes));
    }
  });

  // Waits for what the last read unwound for; false once killed.
  async function pause() {
    if (pending === "wait") {
      const woken = new Promise((resolve) => {
        wake = () => resolve(undefined);
      });
      options.onWait?.();
      await woken;
    } else {
      await handBack();
    }
    lastYield = Date.now();
    reads = 0;
    return !killed;
  }

  /** @param {WebAssembly.Module} module */
  async function run(module) {
    checkModule(module, imports);
    if (killed) {
      return null;
    }
    const instance = await WebAssembly.instantiate(module, imports);
    if (killed) {
      return null;
    }
    memory = /** @type {WebAssembly.Memory} */ (instance.exports.memory);
    driver.attach(instance);
    try {
      await driver.run(pause);
    } catch (error) {
      if (error instanceof ExitStatus) {
        return error.code;
      }
      if (error instanceof Killed) {
        return null;
      }
      throw error;
    }
    return killed ? null : 0;
  }

  return {
    /**
     * @param {Uint8Array} data
     */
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
