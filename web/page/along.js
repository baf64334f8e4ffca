// The field moving along a line too long for it (line.js): it holds a part
// of the line, the rest of which is BEYOND it (beyond.js), and moves as the
// caret does, so that the keys act over the whole line as over a field's:
// the arrows, Home and End, Delete, Backspace at its start, select all, a
// selection to the line's start or end.
// SHOWN is the line's drawing (line-view.js); what is drawn never changes
// as the field moves, only which part of the line the field holds.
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

export function createAlong(field, beyond, cellsOf, shown) {
  const { sizes, long } = beyond;

  // The field holds VALUE now, which starts at LEAD on the line, the
  // selection moved on by MOVED: drawn as it was.
  function holds(value, lead, moved) {
    const { selectionStart: from, selectionEnd: to } = field;
    const place = (n) => Math.max(0, Math.min(value.length, n + moved));
    const direction = field.selectionDirection;
    field.value = value;
    field.setSelectionRange(place(from), place(to), direction);
    shown.fieldAt(lead);
  }

  // A field grown too long hands its text ahead of the selection (or the
  // caret) to the line ahead of it, and, if still too long, what follows
  // the selection to the part after it. What is drawn stays.
  function handOn() {
    shown.draw();
    const text = field.value;
    const from = field.selectionStart;
    let to = field.selectionEnd;
    if (from === text.length) {
      beyond.addAhead(text, cellsOf(text));
      shown.restart(visible(text));
      field.value = "";
      return;
    }
    const ahead = text.slice(0, from);
    const aheadCells = cellsOf(ahead);
    beyond.addAhead(ahead, aheadCells);
    if (text.length - from <= FIELD_MAX) to = text.length;
    const rest = text.slice(to);
    if (rest) beyond.addAfter(rest, cellsOf(rest));
    holds(text.slice(from, to), shown.lead() + aheadCells, -from);
  }

  // Moves the field along a long line before a key moves the caret: "back"
  // or "forward" a slice, once the caret is near the field's edge, or to
  // the line's "start" or "end". The caret and the selection stay where
  // they are on the line, as far as the field reaches.
  function slide(kind) {
    const text = field.value;
    const { selectionStart: from, selectionEnd: to } = field;
    let lead = shown.lead();
    if ((kind === "back" && from < NEAR) || kind === "start") {
      if (!sizes.ahead) return;
      shown.draw();
      const got = beyond.takeAhead(kind === "start" ? Infinity : SLIDE);
      let value = got.text + text;
      lead -= got.cells;
      const keep = whole(value, kind === "start" ? FIELD_MAX
        : Math.min(KEEP_MAX, Math.max(FIELD_MAX, to + got.text.length)), -1);
      if (keep < value.length) {
        const kept = value.slice(0, keep);
        beyond.addAfter(value.slice(keep), got.cells + cellsOf(text) -
                        cellsOf(kept));
        value = kept;
      }
      holds(value, lead, got.text.length);
    } else if ((kind === "forward" && text.length - to < NEAR) ||
               kind === "end") {
      if (!sizes.after) return;
      shown.draw();
      const got = beyond.takeAfter(kind === "end" ? Infinity : SLIDE);
      let value = text + got.text;
      const drop = whole(value, Math.max(0, kind === "end"
        ? value.length - FIELD_MAX : Math.max(value.length - KEEP_MAX,
                                              Math.min(from, value.length -
                                                       FIELD_MAX))), 1);
      if (drop > 0) {
        const kept = value.slice(drop);
        const dropped = got.cells + cellsOf(text) - cellsOf(kept);
        // Encoded when the line is handed on, if it is still there.
        beyond.addAhead(value.slice(0, drop), dropped, true);
        lead += dropped;
        value = kept;
      }
      holds(value, lead, -drop);
    }
  }

  // Select all, on a long line: all of it, drawn so. Returns whether it
  // was (a short line is the field's own to select).
  function selectAll() {
    if (!long()) return false;
    shown.draw();
    field.setSelectionRange(0, field.value.length, "forward");
    shown.markWide(true, true);
    shown.paintScreen();
    return true;
  }

  // Shift with a key to the line's START or end: the selection from where
  // it was begun to there, past the field's end. Returns whether it went
  // past it (else the field's own key does it).
  function selectTo(start) {
    if (start ? !sizes.ahead : !sizes.after) return false;
    shown.draw();
    const { selectionStart: from, selectionEnd: to } = field;
    const anchor = field.selectionDirection === "backward" ? to : from;
    if (start) field.setSelectionRange(0, anchor, "backward");
    else field.setSelectionRange(anchor, field.value.length, "forward");
    shown.markWide(start, !start);
    shown.paintScreen();
    return true;
  }

  // An arrow, Home or End (REACH) with a selection past the field: the
  // caret goes to the selection's start or end, or the line's.
  function collapse(reach) {
    const back = reach === "back" || reach === "start";
    const wide = shown.wide();
    let caret = back ? field.selectionStart : field.selectionEnd;
    if (reach === "start" || (back && wide.ahead)) {
      slide("start");
      caret = 0;
    } else if (reach === "end" || (!back && wide.after)) {
      slide("end");
      caret = field.value.length;
    }
    field.setSelectionRange(caret, caret);
    shown.unmarkWide();
    shown.paintScreen();
  }

  // Before the keydown EVENT reaches the field: "erase" when it is a
  // Backspace (or Delete) the field cannot do, for the line discipline to
  // do; "done" when the key has been done here (a selection past the
  // field, or an arrow while there is one); otherwise the field is moved
  // where the caret goes, and null leaves the key to the field.
  function onKey(event) {
    const reach = reachOf(event);
    if (shown.wide() && (event.key === "Backspace" ||
                         event.key === "Delete")) {
      return "erase";
    }
    if (event.key === "Backspace" && !event.ctrlKey && !event.altKey &&
        !event.metaKey && sizes.ahead > 0 && field.selectionStart === 0 &&
        field.selectionEnd === 0) {
      return "erase";
    }
    if (reach === "all") return selectAll() ? "done" : null;
    if ((reach === "start" || reach === "end") && event.shiftKey) {
      if (selectTo(reach === "start")) return "done";
    } else if (reach && shown.wide() && !event.shiftKey) {
      collapse(reach);
      return "done";
    }
    if (reach) slide(reach);
    return null;
  }

  return { handOn, slide, onKey };
}
