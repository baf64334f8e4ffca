// Everything the page draws goes into the terminal here, and only here, in
// the order it is given: the game's output (already made visible), the
// echo of what is typed, and the page's own sequences (a reset, the cursor
// hidden at the end). xterm.js parses a write whole, so long ones go in
// pieces, between which it hands the page back; an echo is parsed in the
// task of its key, so that it is drawn in the next frame, as xterm.js
// draws the answer to its own input.
import { parseNextWriteAtOnce, showCursor } from "./xterm-insides.js";

const ECHO_PIECE = 2048;
const OUTPUT_PIECE = 32768;
// A full reset (RIS), the cursor shown (xterm.js's reset keeps it hidden
// if the last game ended so), and Backspace moving back over a row the
// line wrapped onto.
const MODES = "\x1b[?25h\x1b[?45h";
const RESET = "\x1bc" + MODES;
const HIDE_CURSOR = "\x1b[?25l";

/**
 * The one way into TERMINAL.
 * @param {Terminal} terminal
 */
export function createWriter(terminal) {
  // The longest echo since the last reset, a count the tests read.
  let mostEchoed = 0;
  // Whether anything was written: a terminal as new needs no reset, which
  // builds its buffers anew (7 ms of the first prompt's path at CPU x1).
  let written = false;

  /**
   * @param {string} text
   * @param {number} piece
   */
  function inPieces(text, piece) {
    written = true;
    for (let at = 0; at < text.length; at += piece) {
      terminal.write(text.slice(at, at + piece));
    }
  }

  return {
    /**
     * The echo of what was typed: text made visible, and the echo's moves.
     * @param {string} text
     */
    echo(text) {
      parseNextWriteAtOnce(terminal);
      inPieces(text, ECHO_PIECE);
      mostEchoed = Math.max(mostEchoed, text.length);
    },
    /**
     * What the game wrote, made visible: a short write (a prompt, the
     * opening) parsed at once as an echo is, so that it is drawn in the
     * next frame.
     * @param {string} text
     */
    output(text) {
      if (text.length <= ECHO_PIECE) parseNextWriteAtOnce(terminal);
      inPieces(text, OUTPUT_PIECE);
    },
    // A terminal as new, after anything of the last game still queued; the
    // cursor shows once the reset is done. Parsed at once when nothing
    // waits, as the game's short writes after it are: queued behind it,
    // they would wait for a later task, where xterm.js parses 12 ms of
    // writes at a time and draws a frame between (the first prompt, at
    // CPU x4, a frame and a task later).
    reset() {
      mostEchoed = 0;
      parseNextWriteAtOnce(terminal);
      terminal.write(written ? RESET : MODES, () => showCursor(terminal));
      written = true;
    },
    // Nothing invites typing any more.
    hideCursor: () => {
      written = true;
      terminal.write(HIDE_CURSOR);
    },
    // Calls DONE once the terminal has parsed all it was given.
    after: (/** @type {() => void} */ done) => terminal.write("", done),
    mostEchoed: () => mostEchoed,
  };
}
