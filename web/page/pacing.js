// Typed or pasted text waits here to be taken by the line discipline, a
// slice per task (in-turns.js), so that the page's timers and its input go
// on while a long paste is echoed. Keys pressed and text come in apart:
// keys(data) is what keys send (a control character acts: Backspace,
// Ctrl-U, Ctrl-D...), text(data) is text however it came (typed by an
// input method, pasted, dropped), whose control characters are text too;
// the line ends of either (CR, LF, CR LF) are taken as Enter's CR.
// take(data, asText) answers false to stop (the game was killed); idle()
// is called once all has been taken.
import { createInTurns } from "./in-turns.js";

// A paste is taken this many characters per task.
export const SLICE = 32768;
const LINE_ENDS = /\r?\n/g;

/**
 * What is typed, taken by take(data, asText); idle() once all is taken.
 * @param {(data: string, asText: boolean) => boolean} take
 * @param {() => void} idle
 */
export function createPacing(take, idle) {
  // Takes the next slice of what waits.
  const queue = createInTurns((
    /** @type {Array<{ data: string, asText: boolean }>} */ pending) => {
    const { data: waiting, asText } = pending[0];
    let data = waiting;
    if (data.length > SLICE) {
      // Never split a surrogate pair, nor a CR LF.
      let cut = (data.charCodeAt(SLICE - 1) & 0xfc00) === 0xd800 ?
        SLICE + 1 : SLICE;
      if (data[cut - 1] === "\r" && data[cut] === "\n") cut++;
      pending[0] = { data: data.slice(cut), asText };
      data = data.slice(0, cut);
    } else {
      pending.shift();
    }
    // Line ends as a keyboard's Enter gives them, a slice at a time (over a
    // paste of megabytes at once, a task of its own).
    data = data.replace(LINE_ENDS, "\r");
    return take(data, asText) ? data.length : -1;
  }, idle);
  const { push, ...rest } = queue;
  return {
    ...rest,
    keys: (/** @type {string} */ data) => push({ data, asText: false }),
    text: (/** @type {string} */ data) => push({ data, asText: true }),
  };
}
