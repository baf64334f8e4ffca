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
import { isControl, visible } from "./visible.js";

// What is drawn of a line not yet typed: its text, the caret and the
// selection [from, to).
export const NOTHING_SHOWN = { text: "", caret: 0, from: 0, to: 0 };

// The field's state as the echo needs it: its text, where the caret is, and
// the selection (none: an empty one at the end).
export function fieldState(value, start, end, direction) {
  const caret = direction === "backward" ? start : end;
  const [from, to] = start < end ? [start, end] : [value.length, value.length];
  return { text: value, caret, from, to };
}

// A cursor at POS after printing up to it.
export function printedTo(pos, cols) {
  return { pos, pending: pos > 0 && pos % cols === 0 };
}

// A run of printable ASCII, a cell a character: counted whole, so that a
// name of megabytes written back costs a scan, not a call a character.
const ASCII = /[\x20-\x7e]+/y;

export function createEcho(widthOf) {
  // The cells TEXT takes as echoed.
  function cellsOf(text) {
    let cells = 0;
    for (let at = 0; at < text.length;) {
      ASCII.lastIndex = at;
      if (ASCII.test(text)) {
        cells += ASCII.lastIndex - at;
        at = ASCII.lastIndex;
        continue;
      }
      const ch = String.fromCodePoint(text.codePointAt(at));
      cells += isControl(ch) ? visible(ch).length : widthOf(ch);
      at += ch.length;
    }
    return cells;
  }

  // The echo that erases TEXT, ending where the cursor is: a character at a
  // time, as wide as it was drawn.
  function erasing(text) {
    let echo = "";
    for (const ch of text) {
      const cells = cellsOf(ch);
      echo += "\b".repeat(cells) + " ".repeat(cells) + "\b".repeat(cells);
    }
    return echo;
  }

  // The echo of the line SHOWN from AT on, its selection in reverse video.
  function paint(shown, at) {
    const { text, from, to } = shown;
    const start = Math.max(at, from);
    const end = Math.max(at, to);
    return visible(text.slice(at, start)) + (end > start ? "\x1b[7m" +
      visible(text.slice(start, end)) + "\x1b[27m" : "") +
      visible(text.slice(end));
  }

  // The echo that moves CURSOR to POS on a terminal of COLS columns (the
  // row there exists), and the cursor then.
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

  // The echo that brings the terminal from VIEW ({shown, lead: where the
  // line's text starts, cursor}) to the field's STATE, on a terminal of
  // COLS columns, and the view then.
  function update(view, state, cols) {
    const { shown, lead, cursor } = view;
    const { text, caret, from, to } = state;
    if (text === shown.text && caret === shown.caret && from === shown.from &&
        to === shown.to) {
      return { echo: "", view };
    }
    let same = 0;
    while (same < text.length && text[same] === shown.text[same]) same++;
    same = Math.min(same, from === shown.from && to === shown.to ? same
      : Math.min(from, shown.from));
    // Never between the halves of a surrogate pair.
    if (same > 0 && (text.charCodeAt(same - 1) & 0xfc00) === 0xd800) same--;
    const next = { text, caret, from, to };
    const at = (n) => lead + cellsOf(text.slice(0, n));
    const end = at(text.length);
    const plain = from === text.length && shown.from === shown.text.length;
    const atEnd = shown.caret === shown.text.length && caret === text.length;
    if (plain && atEnd && same === shown.text.length) {
      return { echo: visible(text.slice(same)),
               view: { shown: next, lead, cursor: printedTo(end, cols) } };
    }
    if (plain && atEnd && same === text.length) {
      return { echo: erasing(shown.text.slice(same)),
               view: { shown: next, lead, cursor: { pos: end,
                                                    pending: false } } };
    }
    // From where the two differ on, drawn anew; the cursor back to the caret.
    let echo;
    let now;
    if (same < shown.caret) {
      ({ echo, cursor: now } = moveTo(cursor, at(same), cols));
    } else {
      echo = visible(shown.text.slice(shown.caret, same));
      now = printedTo(at(same), cols);
    }
    echo += paint(next, same);
    now = printedTo(end, cols);
    const before = lead + cellsOf(shown.text);
    if (before > end) {
      echo += "\x1b[J";
    }
    if (caret < text.length) {
      const back = moveTo(now, at(caret), cols);
      echo += back.echo;
      now = back.cursor;
    }
    return { echo, view: { shown: next, lead, cursor: now } };
  }

  return { cellsOf, erasing, paint, moveTo, update };
}
