// The echo of the line being typed, as pure functions of what is drawn of
// it and the field's state: typing at the end echoes and Backspace erases
// exactly as a terminal's line discipline does; an edit inside the line
// rewrites it from there; a selection shows in reverse video. widthOf(ch)
// is the cells the terminal gives a printable character.
//
// Positions are cells from the start of the logical line (the prompt's
// first cell). The cursor is {pos, pending}: pending when a print ended in
// a row's last column and the next character wraps. Moving back is done
// with the cursor keys' sequences, never with Backspace, which would mark
// a wrapped row as a line of its own.
import { firstFrom, graphemeStart, graphemesOf, textCells }
  from "./cells.js";
import { visible } from "./visible.js";

// What is drawn of a line not yet typed: its text, the caret and the
// selection [from, to).
export const NOTHING_SHOWN = { text: "", caret: 0, from: 0, to: 0 };
// Nothing after the field's text.
/** @type {After} */
const NOTHING_AFTER = { cells: 0, last: () => ({ text: "", cells: 0 }) };

/**
 * The field's state as the echo needs it: its text, where the caret is, and
 * the selection (none: an empty one at the end).
 * @param {string} value
 * @param {number} start
 * @param {number} end
 * @param {string} direction
 */
export function fieldState(value, start, end, direction) {
  const caret = direction === "backward" ? start : end;
  const [from, to] = start < end ? [start, end] : [value.length, value.length];
  return { text: value, caret, from, to };
}

/**
 * A cursor at POS after printing up to it.
 * @param {number} pos
 * @param {number} cols
 */
export function printedTo(pos, cols) {
  return { pos, pending: pos > 0 && pos % cols === 0 };
}

/**
 * The echo that erases TEXT, ending where the cursor is: a grapheme at a
 * time, as wide as it was drawn.
 * @param {string} text
 * @param {(text: string) => number} cellsOf
 */
function erasing(text, cellsOf) {
  let echo = "";
  for (const grapheme of graphemesOf(text)) {
    const cells = cellsOf(grapheme);
    echo += "\b".repeat(cells) + " ".repeat(cells) + "\b".repeat(cells);
  }
  return echo;
}

/**
 * TEXT drawn in reverse video, as a selection is.
 * @param {string} text
 */
export function reversed(text) {
  return "\x1b[7m" + visible(text) + "\x1b[27m";
}

/**
 * The echo of the line SHOWN from AT on, its selection in reverse video.
 * @param {Shown} shown
 * @param {number} at
 */
function paint(shown, at) {
  const { text, from, to } = shown;
  const start = Math.max(at, from);
  const end = Math.max(at, to);
  return visible(text.slice(at, start)) +
    (end > start ? reversed(text.slice(start, end)) : "") +
    visible(text.slice(end));
}

/**
 * The echo that moves CURSOR to POS on a terminal of COLS columns (the
 * row there exists), and the cursor then.
 * @param {Cursor} cursor
 * @param {number} pos
 * @param {number} cols
 */
function moveTo(cursor, pos, cols) {
  if (pos === cursor.pos) {
    return { echo: "", cursor };
  }
  const row = cursor.pending ? cursor.pos / cols - 1
    : Math.floor(cursor.pos / cols);
  const to = Math.floor(pos / cols);
  const echo = (row > to ? "\x1b[" + (row - to) + "A"
    : to > row ? "\x1b[" + (to - row) + "B" : "") +
    "\x1b[" + (pos % cols + 1) + "G";
  return { echo, cursor: { pos, pending: false } };
}

/**
 * The furthest cell of the line VIEW has drawn to, with AFTER cells
 * drawn after the field's text.
 * @param {View} view
 * @param {number} after
 * @param {(text: string) => number} cellsOf
 */
function reachOf({ reach, lead, shown }, after, cellsOf) {
  return Math.max(reach, lead + cellsOf(shown.text) + after);
}

/**
 * The first cell of the line still on a screen of ROWS rows, once the
 * line has reached REACH: its rows above have scrolled into the
 * scrollback, which no cursor move reaches.
 * @param {number} reach
 * @param {number} cols
 * @param {number} rows
 */
function topOf(reach, cols, rows) {
  const last = reach > 0 ? Math.floor((reach - 1) / cols) : 0;
  return rows ? Math.max(0, last - (rows - 1)) * cols : 0;
}

/**
 * The echo that brings the terminal from VIEW ({shown, lead: where the
 * line's text starts, cursor, reach: the furthest cell it has drawn to})
 * to the field's STATE, on a terminal of COLS columns and ROWS rows, and
 * the view then. An edit above the screen (in a line longer than the
 * screen) is drawn from the screen's first row on: what has scrolled
 * away stays as it was drawn, and the cursor waits at the screen's top
 * while the caret is up there. AFTER is the line's text after the
 * field's, when the field holds a part of a long line: {cells, last(n):
 * its visible end of at most n cells, {text, cells}}; it moves with the
 * field's end. CELLSOF counts the cells of a text.
 * @param {(text: string) => number} cellsOf
 * @param {View} view
 * @param {Shown} state
 * @param {number} cols
 * @param {number} rows
 * @param {After} after
 */
function update(cellsOf, view, state, cols, rows, after = NOTHING_AFTER) {
  const { shown, lead } = view;
  const reach = reachOf(view, after.cells, cellsOf);
  const { text, caret, from, to } = state;
  if (text === shown.text && caret === shown.caret && from === shown.from &&
      to === shown.to) {
    return { echo: "", view };
  }
  const same = sameUpTo(shown, state);
  const next = { text, caret, from, to };
  const end = lead + cellsOf(text);
  const plain = from === text.length && shown.from === shown.text.length &&
    !after.cells;
  const atEnd = shown.caret === shown.text.length && caret === text.length;
  const drawn = (/** @type {Cursor} */ cursorNow) => ({ shown: next, lead,
                                                        cursor: cursorNow,
                                  reach: Math.max(reach,
                                                  end + after.cells) });
  // Typed at the end, or erased from it, as a terminal echoes.
  if (plain && atEnd && same === shown.text.length) {
    return { echo: visible(text.slice(same)),
             view: drawn(printedTo(end, cols)) };
  }
  if (plain && atEnd && same === text.length &&
      end >= topOf(reach, cols, rows)) {
    return { echo: erasing(shown.text.slice(same), cellsOf),
             view: drawn({ pos: end, pending: false }) };
  }
  const { echo, cursor, lost } = drawAnew(cellsOf, view, next, same, reach,
                                          cols, rows, after);
  return { echo, view: drawn(cursor), lost };
}

/**
 * Where the field's text as drawn (SHOWN) and as it is (STATE) begin to
 * differ, no later than a selection that changed, and never inside a
 * grapheme of either (the terminal draws one whole, in its cells): a mark
 * taken off a letter draws the letter anew.
 * @param {Shown} shown
 * @param {Shown} state
 */
function sameUpTo(shown, { text, from, to }) {
  let same = 0;
  while (same < text.length && text[same] === shown.text[same]) same++;
  same = Math.min(same, from === shown.from && to === shown.to ? same
    : Math.min(from, shown.from));
  return Math.min(graphemeStart(text, same), graphemeStart(shown.text, same));
}

/**
 * The echo that draws the field's text NEXT anew from SAME (or the
 * screen's top, if that is lower), what follows it moved with its end,
 * the cursor back at the caret: {echo, cursor, lost}, lost when the
 * line's end has gone above the screen (the line shortened by more than
 * the screen holds) and nothing of it shows.
 * @param {(text: string) => number} cellsOf
 * @param {View} view
 * @param {Shown} next
 * @param {number} same
 * @param {number} reach
 * @param {number} cols
 * @param {number} rows
 * @param {After} after
 */
function drawAnew(cellsOf, view, next, same, reach, cols, rows, after) {
  const { shown, lead, cursor } = view;
  const { text, caret } = next;
  const at = (/** @type {number} */ n) => lead + cellsOf(text.slice(0, n));
  const end = at(text.length);
  const top = topOf(reach, cols, rows);
  const [start, pos] = firstFrom(text, same, at(same), top, cellsOf);
  const parked = cursor.pos !== lead + cellsOf(shown.text.slice(0,
                                                                shown.caret));
  let echo;
  let now;
  if (start < shown.caret || parked || start !== same) {
    ({ echo, cursor: now } = moveTo(cursor, Math.max(pos, top), cols));
  } else {
    echo = visible(shown.text.slice(shown.caret, same));
    now = printedTo(pos, cols);
  }
  echo += paint(next, start);
  // Where nothing is left to draw on the screen, the cursor stays at its
  // top.
  if (start < text.length || pos >= top) now = printedTo(end, cols);
  const ended = lead + cellsOf(shown.text);
  const lineEnd = end + after.cells;
  if (after.cells && ended !== end) {
    // What follows the field moves with its end: its part on the screen
    // is drawn anew.
    const last = after.last(lineEnd - Math.max(end, top));
    echo += moveTo(now, lineEnd - last.cells, cols).echo;
    echo += visible(last.text);
    now = printedTo(lineEnd, cols);
  }
  if (ended > end) {
    echo += "\x1b[J";
  }
  const topNow = topOf(Math.max(reach, lineEnd), cols, rows);
  if (caret < text.length || after.cells || lineEnd < topNow) {
    const back = moveTo(now, Math.max(at(caret), topNow), cols);
    echo += back.echo;
    now = back.cursor;
  }
  return { echo, cursor: now, lost: lineEnd < topNow };
}

/**
 * The echo of the line, for a terminal whose characters take widthOf(ch)
 * cells: the functions above, with the cells counted so.
 * @param {(ch: string) => number} widthOf
 */
export function createEcho(widthOf) {
  const cells = (/** @type {string} */ text) => textCells(text, widthOf);
  return {
    cellsOf: cells,
    erasing: (/** @type {string} */ text) => erasing(text, cells),
    paint,
    moveTo,
    reachOf: (/** @type {View} */ view, after = 0) =>
      reachOf(view, after, cells),
    topOf,
    update: (/** @type {View} */ view, /** @type {Shown} */ state,
      /** @type {number} */ cols, /** @type {number} */ rows,
      after = NOTHING_AFTER) =>
      update(cells, view, state, cols, rows, after),
  };
}
