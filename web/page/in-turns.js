// What waits to be done a piece per task, the page handed back between
// pieces (by a message: a hidden tab runs timers a second apart), so that
// its timers and its input go on through a long paste or a long write.
// work(pending) does the next piece: it takes it from the front of PENDING
// (the array of what waits, which it may change) and returns its size, or
// -1 to stop; idle() is called once nothing waits.
import { handBack } from "../host/hand-back.js";

/**
 * Work done a piece per task: work(pending), then idle().
 * @template T
 * @param {(pending: T[]) => number} work
 * @param {() => void} idle
 */
export function createInTurns(work, idle) {
  /** @type {T[]} */
  let pending = [];
  let stopped = false;
  // The largest piece done in one task.
  let most = 0;

  function next() {
    if (stopped) {
      return;
    }
    const size = work(pending);
    if (size < 0) {
      stop();
      return;
    }
    most = Math.max(most, size);
    // Stopped from within the piece's work (the game was killed).
    if (stopped) {
      return;
    }
    if (pending.length) {
      handBack().then(next);
    } else {
      idle();
    }
  }

  // Nothing more is done: what waits is dropped.
  function stop() {
    stopped = true;
    pending = [];
  }

  return {
    /** @param {T} item */
    push(item) {
      if (stopped) return;
      pending.push(item);
      if (pending.length === 1) next();
    },
    busy: () => pending.length > 0,
    stop,
    most: () => most,
  };
}
