// What the game writes waits here to be drawn, a piece per task, so that
// one long write (a name of megabytes written back) never holds the page
// in a single task: decoding it, making it visible and counting its cells
// cost a slow phone's page over 100 ms. show(text) is given the text in
// order; idle() is called once all has been shown. A write that finds
// nothing waiting is shown at once, in the task that wrote it.
import { handBack } from "../host/hand-back.js";

// The most bytes of the game's output shown in one task.
export const PIECE = 65536;

export function createOutput(show, idle) {
  const decoder = new TextDecoder();
  let pending = [];
  let stopped = false;
  // The most bytes shown in one task.
  let most = 0;

  // Shows the next piece of what waits (short writes that waited behind a
  // long one together), and schedules the rest.
  function next() {
    if (stopped) {
      return;
    }
    let room = PIECE;
    let text = "";
    while (pending.length && room > 0) {
      let bytes = pending[0];
      if (bytes.length > room) {
        // The decoder keeps a character cut here for the next piece.
        pending[0] = bytes.subarray(room);
        bytes = bytes.subarray(0, room);
      } else {
        pending.shift();
      }
      room -= bytes.length;
      text += decoder.decode(bytes, { stream: true });
    }
    most = Math.max(most, PIECE - room);
    if (text) show(text);
    if (stopped) {
      return;
    }
    if (pending.length) {
      handBack().then(next);
    } else {
      idle();
    }
  }

  return {
    // BYTES, which the caller no longer changes.
    push(bytes) {
      if (stopped || !bytes.length) return;
      pending.push(bytes);
      if (pending.length === 1) next();
    },
    busy: () => pending.length > 0,
    // Nothing more is shown: what waits is dropped, as a terminal's
    // interrupt drops the output not yet drawn.
    stop() {
      stopped = true;
      pending = [];
    },
    most: () => most,
  };
}
