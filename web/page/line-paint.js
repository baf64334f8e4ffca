// A line longer than the screen drawn anew from the screen's top: the
// part ahead of the field, the field's text and the part after it, what is
// selected of them in reverse video, the game's prompt where the screen
// still shows it, the cursor at the caret (rows scrolled away stay as they
// were). line-view.js draws with these; V is its view.
import { firstFrom } from "./cells.js";
import { printedTo, reversed } from "./echo.js";
import { visible } from "./visible.js";

/**
 * Writes OUT, which leaves the cursor at CURSOR, then a long line anew
 * from its cell TOP to its end (what is selected in reverse video), the
 * cursor at the caret: SHOWN is the field's state, REACH where the line
 * then reaches.
 * @param {V} v
 * @param {number} top
 * @param {string} out
 * @param {Cursor} cursor
 * @param {Shown} shown
 * @param {number} reach
 */
function paintFrom(v, top, out, cursor, shown, reach) {
  const { lead } = v.at.view;
  const { cols, rows } = v.terminal;
  const selected = (/** @type {keyof Wide} */ part,
    /** @type {string} */ text) => (v.at.wide?.[part] && text
    ? reversed(text) : visible(text));
  const fieldEnd = lead + v.echo.cellsOf(shown.text);
  const end = fieldEnd + v.sizes.afterCells;
  // The first character of TEXT, which starts at cell FROM, at or past
  // TOP: [its index, its cell].
  const onScreen = (/** @type {string} */ text, /** @type {number} */ from) =>
    firstFrom(text, 0, from, top, v.echo.cellsOf);
  const [start, pos] = onScreen(shown.text, lead);
  const ahead = v.beyond.lastAhead(Math.max(0, lead - top));
  const rest = v.beyond.lastAfter(end - Math.max(top, fieldEnd));
  // The line's own start, the game's prompt, where the screen shows it.
  const promptEnd = lead - v.sizes.aheadCells;
  const shownPrompt = top < promptEnd ? v.at.prompt : null;
  const [from, promptAt] = shownPrompt === null ? [0, 0]
    : onScreen(shownPrompt, 0);
  const prompt = shownPrompt?.slice(from) ?? "";
  const first = prompt ? promptAt : ahead.cells ? lead - ahead.cells
    : start < shown.text.length ? pos : end - rest.cells;
  out += v.echo.moveTo(cursor, first, cols).echo + "\x1b[J" + prompt +
    selected("ahead", ahead.text) + v.echo.paint(shown, start) +
    selected("after", rest.text);
  const caret = lead + v.echo.cellsOf(shown.text.slice(0, shown.caret));
  const back = v.echo.moveTo(printedTo(end, cols),
                             Math.max(caret, v.echo.topOf(reach, cols, rows)),
                             cols);
  v.at.view = { shown, lead, cursor: back.cursor, reach };
  v.write(out + back.echo);
}

/**
 * The end of a long line, as much as the screen holds, anew from the
 * screen's top (rows scrolled away stay as they were): the field's state
 * is STATE.
 * @param {V} v
 * @param {Shown} state
 */
export function paintEnd(v, state) {
  const end = v.at.view.lead + v.echo.cellsOf(state.text) + v.sizes.afterCells;
  const top = v.echo.topOf(end, v.terminal.cols, v.terminal.rows);
  paintFrom(v, top, "\x1b[H\x1b[J", { pos: top, pending: false }, state, end);
}

/**
 * All of a long line anew from the screen's top, the field's state STATE.
 * @param {V} v
 * @param {Shown} state
 */
export function paintScreen(v, state) {
  const { reach, cursor } = v.at.view;
  paintFrom(v, v.echo.topOf(reach, v.terminal.cols, v.terminal.rows), "",
            cursor, state, reach);
}
