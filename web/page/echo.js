// The echo of the line being typed, as pure functions of what is shown of
// it and the field's state: typing at the end echoes and Backspace erases
// exactly as a terminal's line discipline does; an edit inside the line
// rewrites it from there; a selection shows in reverse video. widthOf(ch)
// is the cells the terminal gives a printable character.
import { isControl, visible } from "./visible.js";

// What is drawn of a line not yet typed: its text, the caret, the
// selection [from, to), and how much of it output has since followed
// (frozen: drawn where it was, never edited in place).
export const NOTHING_SHOWN = { text: "", caret: 0, from: 0, to: 0, frozen: 0 };

// The field's state as the echo needs it: its text, where the caret is, and
// the selection (none: an empty one at the end).
export function fieldState(value, start, end, direction) {
  const caret = direction === "backward" ? start : end;
  const [from, to] = start < end ? [start, end] : [value.length, value.length];
  return { text: value, caret, from, to };
}

export function createEcho(widthOf) {
  // The cells TEXT takes as echoed.
  function cellsOf(text) {
    let cells = 0;
    for (const ch of text) {
      cells += isControl(ch) ? visible(ch).length : widthOf(ch);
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

  // The echo that takes the cursor from the caret to the end of SHOWN, and
  // what is shown then.
  function toEnd(shown) {
    return { echo: visible(shown.text.slice(shown.caret)),
             shown: { ...shown, caret: shown.text.length } };
  }

  // The echo that brings the terminal from SHOWN to the field's STATE, and
  // what is shown then; none when nothing changed.
  function update(shown, state) {
    const { text, caret, from, to } = state;
    if (text === shown.text && caret === shown.caret && from === shown.from &&
        to === shown.to) {
      return { echo: "", shown };
    }
    let same = 0;
    while (same < text.length && text[same] === shown.text[same]) same++;
    same = Math.min(same, from === shown.from && to === shown.to ? same
      : Math.min(from, shown.from));
    // Never between the halves of a surrogate pair.
    if (same > 0 && (text.charCodeAt(same - 1) & 0xfc00) === 0xd800) same--;
    const next = { text, caret, from, to, frozen: shown.frozen };
    const back = "\b".repeat(cellsOf(text.slice(caret)));
    if (same < shown.frozen || caret < shown.frozen) {
      // Output has come since part of the line was drawn: draw it anew.
      const fresh = { ...next, frozen: 0 };
      return { echo: toEnd(shown).echo + paint(fresh, 0) + back,
               shown: fresh };
    }
    const plain = from === text.length && shown.from === shown.text.length;
    const atEnd = shown.caret === shown.text.length && caret === text.length;
    if (plain && atEnd && same === shown.text.length) {
      return { echo: visible(text.slice(same)), shown: next };
    }
    if (plain && atEnd && same === text.length) {
      return { echo: erasing(shown.text.slice(same)), shown: next };
    }
    let echo = same < shown.caret
      ? "\b".repeat(cellsOf(shown.text.slice(same, shown.caret)))
      : visible(shown.text.slice(shown.caret, same));
    echo += paint(next, same);
    if (cellsOf(shown.text.slice(same)) > cellsOf(text.slice(same))) {
      echo += "\x1b[J";
    }
    return { echo: echo + back, shown: next };
  }

  return { cellsOf, erasing, paint, toEnd, update };
}
