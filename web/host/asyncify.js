// Runs a module that binaryen's asyncify instrumented around its waiting
// import: the import calls unwind() to stop the module where it is, the
// driver awaits what the host says it waits for, then rewinds the module so
// that the import is called again and returns as if it had blocked. The
// unwound stack is kept in the room the module reserves for it (see
// async-stack.cpp), never memory its allocator can hand out.
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;

/**
 * What the instrumented module exports.
 * @typedef {{ memory: WebAssembly.Memory,
 *   vask_async_stack: WebAssembly.Global,
 *   vask_async_stack_size: WebAssembly.Global,
 *   _start: () => void, asyncify_get_state: () => number,
 *   asyncify_start_unwind: (at: number) => void,
 *   asyncify_stop_unwind: () => void,
 *   asyncify_start_rewind: (at: number) => void,
 *   asyncify_stop_rewind: () => void }} Exports
 */

export function createAsyncifyDriver() {
  // Set once attached.
  let exports = /** @type {Exports} */ (/** @type {unknown} */ (null));
  let stackAt = 0;
  let stackSize = 0;

  return {
    /**
     * Takes the instance's exports and finds the room for the stack.
     * @param {WebAssembly.Instance} instance
     */
    attach(instance) {
      exports = /** @type {Exports} */ (/** @type {unknown} */ (
        instance.exports));
      const view = new DataView(exports.memory.buffer);
      stackAt = exports.vask_async_stack.value;
      stackSize = view.getUint32(exports.vask_async_stack_size.value, true);
    },
    // In the waiting import: whether this call is the one a rewind
    // resumed (the rewind is then over).
    resumed() {
      if (exports.asyncify_get_state() !== ASYNCIFY_REWINDING) {
        return false;
      }
      exports.asyncify_stop_rewind();
      return true;
    },
    // In the waiting import: stops the module once the import returns.
    unwind() {
      const view = new DataView(exports.memory.buffer);
      view.setUint32(stackAt, stackAt + 8, true);
      view.setUint32(stackAt + 4, stackAt + stackSize, true);
      exports.asyncify_start_unwind(stackAt);
    },
    /**
     * Runs _start to its end: each time it unwinds, awaits pause() and
     * rewinds, unless pause() answers false. Resolves once _start returns;
     * rejects with whatever the module throws.
     * @param {() => Promise<boolean>} pause
     */
    async run(pause) {
      for (;;) {
        exports._start();
        if (exports.asyncify_get_state() !== ASYNCIFY_UNWINDING) {
          return;
        }
        exports.asyncify_stop_unwind();
        if (!(await pause())) {
          return;
        }
        exports.asyncify_start_rewind(stackAt);
      }
    },
  };
}
