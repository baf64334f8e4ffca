// Typed or pasted text waits here to be taken by the line discipline, a
// slice per task (in-turns.js), so that the page's timers and its input go
// on while a long paste is echoed; its line ends (CR LF, LF) are taken as
// Enter's CR. take(data) answers false to stop (the game was killed);
// idle() is called once all has been taken.
import { createInTurns } from "./in-turns.js";

// A paste is taken this many characters per task.
export const SLICE = 32768;
const LINE_ENDS = /\r?\n/g;

export function createPacing(take, idle) {
  // Takes the next slice of what waits.
  return createInTurns((pending) => {
    let data = pending[0];
    if (data.length > SLICE) {
      // Never split a surrogate pair, nor a CR LF.
      let cut = (data.charCodeAt(SLICE - 1) & 0xfc00) === 0xd800 ?
        SLICE + 1 : SLICE;
      if (data[cut - 1] === "\r" && data[cut] === "\n") cut++;
      pending[0] = data.slice(cut);
      data = data.slice(0, cut);
    } else {
      pending.shift();
    }
    // Line ends as a keyboard's Enter gives them, a slice at a time (over a
    // paste of megabytes at once, a task of its own).
    data = data.replace(LINE_ENDS, "\r");
    return take(data) ? data.length : -1;
  }, idle);
}
