// The field moving along a line too long for it (line.js): it holds a part
// of the line, the rest of which is BEYOND it (beyond.js), and moves as the
// caret does, so that the keys act over the whole line as over a field's:
// the arrows, Home and End, Delete, Backspace at its start, select all, a
// selection to the line's start or end.
// SHOWN is the line's drawing (line-view.js); what is drawn never changes
// as the field moves, only which part of the line the field holds. The
// module's functions take A: the field, BEYOND, the cell count and SHOWN.
import { splits } from "./beyond.js";
import { reachOf } from "./keys.js";
import { visible } from "./visible.js";

// A line longer than this is kept out of the field but for a part of it,
// so that a huge paste costs what it takes: a field of 600,000 characters
// takes 36-68 ms an edit, one of 5 MB 300-560 ms (Firefox, Chromium), and
// a paste is taken a slice at a time into the field, so its size counts
// in every slice's task (at 65,536 a 5 MB paste stalled a slow phone's page
// some 90 ms). Up to it, the whole line is the field's.
export const FIELD_MAX = 16384;
// The field moves along a longer line this many characters at a time, once
// the caret comes this near its edge; a selection keeps the field up to
// KEEP_MAX long (one longer is cut at that).
const SLIDE = 8192;
const NEAR = 1024;
const KEEP_MAX = 2 * FIELD_MAX;

// AT in TEXT, moved on (by STEP, 1 or -1) off the middle of a surrogate
// pair.
function whole(text, at, step) {
  return splits(text, at) ? at + step : at;
}

// The field holds VALUE now, which starts at LEAD on the line, the
// selection moved on by MOVED: drawn as it was.
function holds(a, value, lead, moved) {
  const { selectionStart: from, selectionEnd: to } = a.field;
  const place = (n) => Math.max(0, Math.min(value.length, n + moved));
  const direction = a.field.selectionDirection;
  a.field.value = value;
  a.field.setSelectionRange(place(from), place(to), direction);
  a.shown.fieldAt(lead);
}

// A field grown too long hands its text ahead of the selection (or the
// caret) to the line ahead of it, and, if still too long, what follows
// the selection to the part after it. What is drawn stays.
function handOn(a) {
  a.shown.draw();
  const text = a.field.value;
  const from = a.field.selectionStart;
  let to = a.field.selectionEnd;
  if (from === text.length) {
    a.beyond.addAhead(text, a.cellsOf(text));
    a.shown.restart(visible(text));
    a.field.value = "";
    return;
  }
  const ahead = text.slice(0, from);
  const aheadCells = a.cellsOf(ahead);
  a.beyond.addAhead(ahead, aheadCells);
  if (text.length - from <= FIELD_MAX) to = text.length;
  const rest = text.slice(to);
  if (rest) a.beyond.addAfter(rest, a.cellsOf(rest));
  holds(a, text.slice(from, to), a.shown.lead() + aheadCells, -from);
}

// Moves the field along a long line before a key moves the caret: "back"
// or "forward" a slice, once the caret is near the field's edge, or to
// the line's "start" or "end". The caret and the selection stay where
// they are on the line, as far as the field reaches.
function slide(a, kind) {
  const text = a.field.value;
  const { selectionStart: from, selectionEnd: to } = a.field;
  let lead = a.shown.lead();
  if ((kind === "back" && from < NEAR) || kind === "start") {
    if (!a.sizes.ahead) return;
    a.shown.draw();
    const got = a.beyond.takeAhead(kind === "start" ? Infinity : SLIDE);
    let value = got.text + text;
    lead -= got.cells;
    const keep = whole(value, kind === "start" ? FIELD_MAX
      : Math.min(KEEP_MAX, Math.max(FIELD_MAX, to + got.text.length)), -1);
    if (keep < value.length) {
      const kept = value.slice(0, keep);
      a.beyond.addAfter(value.slice(keep), got.cells + a.cellsOf(text) -
                        a.cellsOf(kept));
      value = kept;
    }
    holds(a, value, lead, got.text.length);
  } else if ((kind === "forward" && text.length - to < NEAR) ||
             kind === "end") {
    if (!a.sizes.after) return;
    a.shown.draw();
    const got = a.beyond.takeAfter(kind === "end" ? Infinity : SLIDE);
    let value = text + got.text;
    const drop = whole(value, Math.max(0, kind === "end"
      ? value.length - FIELD_MAX : Math.max(value.length - KEEP_MAX,
                                            Math.min(from, value.length -
                                                     FIELD_MAX))), 1);
    if (drop > 0) {
      const kept = value.slice(drop);
      const dropped = got.cells + a.cellsOf(text) - a.cellsOf(kept);
      // Encoded when the line is handed on, if it is still there.
      a.beyond.addAhead(value.slice(0, drop), dropped, true);
      lead += dropped;
      value = kept;
    }
    holds(a, value, lead, -drop);
  }
}

// Select all, on a long line: all of it, drawn so. Returns whether it
// was (a short line is the field's own to select).
function selectAll(a) {
  if (!a.beyond.long()) return false;
  a.shown.draw();
  a.field.setSelectionRange(0, a.field.value.length, "forward");
  a.shown.markWide(true, true);
  a.shown.paintScreen();
  return true;
}

// Shift with a key to the line's START or end: the selection from where
// it was begun to there, past the field's end. Returns whether it went
// past it (else the field's own key does it).
function selectTo(a, start) {
  if (start ? !a.sizes.ahead : !a.sizes.after) return false;
  a.shown.draw();
  const { selectionStart: from, selectionEnd: to } = a.field;
  const anchor = a.field.selectionDirection === "backward" ? to : from;
  if (start) a.field.setSelectionRange(0, anchor, "backward");
  else a.field.setSelectionRange(anchor, a.field.value.length, "forward");
  a.shown.markWide(start, !start);
  a.shown.paintScreen();
  return true;
}

// An arrow, Home or End (REACH) with a selection past the field: the
// caret goes to the selection's start or end, or the line's.
function collapse(a, reach) {
  const back = reach === "back" || reach === "start";
  const wide = a.shown.wide();
  let caret = back ? a.field.selectionStart : a.field.selectionEnd;
  if (reach === "start" || (back && wide.ahead)) {
    slide(a, "start");
    caret = 0;
  } else if (reach === "end" || (!back && wide.after)) {
    slide(a, "end");
    caret = a.field.value.length;
  }
  a.field.setSelectionRange(caret, caret);
  a.shown.unmarkWide();
  a.shown.paintScreen();
}

// Before the keydown EVENT reaches the field: "erase" when it is a
// Backspace (or Delete) the field cannot do, for the line discipline to
// do; "done" when the key has been done here (a selection past the
// a.field, or an arrow while there is one); otherwise the field is moved
// where the caret goes, and null leaves the key to the a.field.
function onKey(a, event) {
  const reach = reachOf(event);
  if (a.shown.wide() && (event.key === "Backspace" ||
                       event.key === "Delete")) {
    return "erase";
  }
  if (event.key === "Backspace" && !event.ctrlKey && !event.altKey &&
      !event.metaKey && a.sizes.ahead > 0 && a.field.selectionStart === 0 &&
      a.field.selectionEnd === 0) {
    return "erase";
  }
  if (reach === "all") return selectAll(a) ? "done" : null;
  if ((reach === "start" || reach === "end") && event.shiftKey) {
    if (selectTo(a, reach === "start")) return "done";
  } else if (reach && a.shown.wide() && !event.shiftKey) {
    collapse(a, reach);
    return "done";
  }
  if (reach) slide(a, reach);
  return null;
}

export function createAlong(field, beyond, cellsOf, shown) {
  const { sizes } = beyond;

  const a = { field, beyond, cellsOf, shown, sizes };
  return {
    handOn: () => handOn(a),
    slide: (kind) => slide(a, kind),
    onKey: (event) => onKey(a, event),
  };
}
