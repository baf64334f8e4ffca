// What the game writes waits here to be drawn, a piece per task
// (in-turns.js), so that one long write (a name of megabytes written back)
// never holds the page in a single task: decoding it, making it visible
// and counting its cells cost a slow phone's page over 100 ms. show(text)
// is given the text in order; idle() is called once all has been shown.
// What the game writes before it waits again (its run, which nothing else
// interrupts) is shown together once the run is over, in the task that
// wrote it: the opening is one write for xterm.js to parse, not six. stop()
// drops what waits, as a terminal's interrupt drops the output not yet
// drawn.
import { createInTurns } from "./in-turns.js";

// The most bytes of the game's output shown in one task.
export const PIECE = 65536;

/**
 * The game's output, shown by show(text); idle() once all is shown.
 * @param {(text: string) => void} show
 * @param {() => void} idle
 */
export function createOutput(show, idle) {
  const decoder = new TextDecoder();
  // Shows the next piece of what waits: short writes that waited behind a
  // long one together.
  const output = createInTurns((pending) => {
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
    if (text) show(text);
    return PIECE - room;
  }, idle);
  /**
   * What the game has written in this run: it runs to its next read in
   * one go, so a microtask comes after all of it. A short run is joined
   * into one write; a long one (a name of megabytes) goes as it came,
   * uncopied, a piece per task.
   * @type {Uint8Array[]}
   */
  let written = [];
  function ranOut() {
    const parts = written;
    written = [];
    const size = parts.reduce((n, part) => n + part.length, 0);
    if (parts.length < 2 || size > PIECE) {
      for (const part of parts) output.push(part);
      return;
    }
    const all = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    output.push(all);
  }
  return {
    ...output,
    /**
     * BYTES, which the caller no longer changes.
     * @param {Uint8Array} bytes
     */
    push(bytes) {
      if (!bytes.length) return;
      if (!written.length) queueMicrotask(ranOut);
      written.push(bytes);
    },
    busy: () => written.length > 0 || output.busy(),
    stop() {
      written = [];
      output.stop();
    },
  };
}
