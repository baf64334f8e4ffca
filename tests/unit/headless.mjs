// A terminal without a browser for the page's pure modules: xterm.js's
// headless build, the same parser and buffer the page draws with.
import pkg from "@xterm/headless";
import { storyText } from "../../web/page/story.js";
import { cellWidth } from "../../web/page/xterm-insides.js";

const { Terminal } = pkg;

/** @typedef {InstanceType<typeof Terminal> &
 *            { put: (data: string) => Promise<void> }} Headless */

// A terminal of COLS x ROWS as the page opens it (line ends as CR LF, and
// Backspace moving back over a wrapped row), with a write that waits until
// it is parsed.
/** @returns {Promise<Headless>} */
export async function terminal(cols = 20, rows = 6) {
  const t = Object.assign(new Terminal({ cols, rows, convertEol: true,
                                         scrollback: 1000,
                                         allowProposedApi: true }), {
    put: (/** @type {string} */ data) => new Promise((resolve) =>
      t.write(data, () => resolve(undefined))),
  });
  await t.put("\x1b[?45h");
  return t;
}

// The cells a character takes on T, as the page asks xterm.js.
export const widthOn = (/** @type {Headless} */ t) =>
  (/** @type {string} */ ch) => cellWidth(asPage(t), ch);

// T as the page's modules take a terminal: the headless one has the same
// buffer, parser and insides.
export const asPage = (/** @type {Headless} */ t) =>
  /** @type {Terminal} */ (/** @type {unknown} */ (t));

/**
 * Row Y of BUFFER, which has it.
 * @param {import("@xterm/headless").IBuffer} buffer
 * @param {number} y
 */
export function rowOf(buffer, y) {
  const row = buffer.getLine(y);
  if (!row) throw new Error("the buffer has no row " + y);
  return row;
}

/**
 * The logical lines of T's buffer: rows joined where they wrapped, trailing
 * spaces dropped (an erased cell holds one), as the saved story has them.
 * @param {Headless} t
 */
export function logicalLines(t) {
  const text = storyText(t.buffer.active);
  return text ? text.slice(0, -1).split("\n") : [];
}

/**
 * A keydown as the page's modules read one (node has no KeyboardEvent):
 * the key and its modifiers, none of which is down unless given.
 * @param {Partial<KeyboardEvent>} given
 */
export const keyEvent = (given) => /** @type {KeyboardEvent} */ ({
  altKey: false, ctrlKey: false, metaKey: false, shiftKey: false,
  isComposing: false, keyCode: 0, ...given });
