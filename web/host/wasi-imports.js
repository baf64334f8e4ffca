// The WASI imports the game's module uses, and nothing more, over its
// memory (memory(): the module's, once it runs). read(fd, iovs, count,
// nread) serves fd_read; write(fd, bytes) takes what the game writes to
// standard output or error.
export const WASI_ESUCCESS = 0;
const WASI_EBADF = 8;
const WASI_ESPIPE = 70;
const WASI_FILETYPE_UNKNOWN = 0;

/**
 * Thrown by proc_exit to stop the module; carries the exit status.
 * @constructor
 * @param {number} code
 */
export function ExitStatus(code) {
  this.code = code;
}

/**
 * The imports, over memory(), read and write.
 * @param {() => WebAssembly.Memory} memory
 * @param {(iovs: number, count: number, nread: number) => number} read
 * @param {(fd: number, bytes: Uint8Array) => void} write
 */
export function createImports(memory, read, write) {
  const view = () => new DataView(memory().buffer);
  const bytes = (/** @type {number} */ pointer, /** @type {number} */ length) =>
    new Uint8Array(memory().buffer, pointer, length);

  /**
   * @param {number} fd
   * @param {number} iovs
   * @param {number} count
   * @param {number} nwritten
   */
  function fdWrite(fd, iovs, count, nwritten) {
    if (fd !== 1 && fd !== 2) {
      return WASI_EBADF;
    }
    const vectors = [];
    let total = 0;
    for (let n = 0; n < count; n++) {
      const base = view().getUint32(iovs + 8 * n, true);
      const size = view().getUint32(iovs + 8 * n + 4, true);
      vectors.push([base, size]);
      total += size;
    }
    // Copied once: a name of megabytes written back is copied in one pass.
    const all = new Uint8Array(total);
    let at = 0;
    for (const [base, size] of vectors) {
      all.set(bytes(base, size), at);
      at += size;
    }
    write(fd, all);
    view().setUint32(nwritten, total, true);
    return WASI_ESUCCESS;
  }

  return {
    wasi_snapshot_preview1: {
      environ_get: () => WASI_ESUCCESS,
      /**
       * @param {number} count
       * @param {number} size
       */
      environ_sizes_get(count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return WASI_ESUCCESS;
      },
      fd_close: () => WASI_ESUCCESS,
      /**
       * Not a terminal and not seekable: the C library then buffers as it
       * does on a pipe, and only the game's flushes write.
       * @param {number} fd
       * @param {number} stat
       */
      fd_fdstat_get(fd, stat) {
        if (fd > 2) {
          return WASI_EBADF;
        }
        bytes(stat, 24).fill(0);
        view().setUint8(stat, WASI_FILETYPE_UNKNOWN);
        return WASI_ESUCCESS;
      },
      /**
       * @param {number} fd
       * @param {number} iovs
       * @param {number} count
       * @param {number} nread
       */
      fd_read(fd, iovs, count, nread) {
        return fd === 0 ? read(iovs, count, nread) : WASI_EBADF;
      },
      fd_seek: () => WASI_ESPIPE,
      fd_write: fdWrite,
      /** @param {number} code */
      proc_exit(code) {
        throw new ExitStatus(code);
      },
    },
  };
}

/**
 * Fails with a clear message when MODULE needs an import IMPORTS lack, or
 * lacks the room for its unwound stack, rather than letting it run into a
 * missing function or write where it should not.
 * @param {WebAssembly.Module} module
 * @param {WebAssembly.Imports} imports
 */
export function checkModule(module, imports) {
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
