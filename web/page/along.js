// Where the field goes along a line too long for it (line.js): the field
// holds a part of the line, the rest of which is BEYOND it (beyond.js), and
// moves as the caret does, so that the keys act over the whole line as over
// a field's: the arrows, Home and End, Delete, Backspace at its start,
// select all, a selection to the line's start or end. The functions here
// only plan: given the field as it is (F: {value, start, end, direction})
// they move text between it and BEYOND and say what the field is to hold
// (a Put), which line.js, the field's one writer, puts in it. What is drawn
// never changes as the field moves, only which part of the line it holds.
import { splits } from "./beyond.js";
import { reachOf } from "./keys.js";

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

/**
 * AT in TEXT, moved on (by STEP, 1 or -1) off the middle of a surrogate
 * pair.
 * @param {string} text
 * @param {number} at
 * @param {number} step
 */
function whole(text, at, step) {
  return splits(text, at) ? at + step : at;
}

/**
 * The field to hold VALUE, which starts at LEAD on the line, its selection
 * that of F moved on by MOVED.
 * @param {FieldNow} f
 * @param {string} value
 * @param {number} lead
 * @param {number} moved
 * @returns {Put}
 */
function holding(f, value, lead, moved) {
  const place = (/** @type {number} */ n) =>
    Math.max(0, Math.min(value.length, n + moved));
  return { value, start: place(f.start), end: place(f.end),
           direction: f.direction, lead };
}

/**
 * A field grown too long hands its text ahead of the selection (or the
 * caret) to the line ahead of it, and, if still too long, what follows
 * the selection to the part after it. LEAD is where the field starts.
 * @param {FieldNow} f
 * @param {Beyond} beyond
 * @param {number} lead
 * @returns {Put}
 */
export function handOn(f, beyond, lead) {
  const text = f.value;
  const { start: from } = f;
  if (from === text.length) {
    beyond.addAhead(text, beyond.cellsOf(text));
    return { value: "", start: 0, end: 0, direction: "none",
             lead: lead + beyond.cellsOf(text), drawn: text };
  }
  const ahead = text.slice(0, from);
  const aheadCells = beyond.cellsOf(ahead);
  beyond.addAhead(ahead, aheadCells);
  const to = text.length - from <= FIELD_MAX ? text.length : f.end;
  const rest = text.slice(to);
  if (rest) beyond.addAfter(rest, beyond.cellsOf(rest));
  return holding(f, text.slice(from, to), lead + aheadCells, -from);
}

/**
 * Moves the field along a long line before a key moves the caret: "back"
 * or "forward" a slice, once the caret is near the field's edge, or to the
 * line's "start" or "end". The caret and the selection stay where they are
 * on the line, as far as the field reaches. Null: the field stays.
 * @param {FieldNow} f
 * @param {Reach} kind
 * @param {Beyond} beyond
 * @param {number} lead
 * @returns {Put | null}
 */
export function slide(f, kind, beyond, lead) {
  const text = f.value;
  const { start: from, end: to } = f;
  const { sizes, cellsOf } = beyond;
  if ((kind === "back" && from < NEAR) || kind === "start") {
    if (!sizes.ahead) return null;
    const got = beyond.takeAhead(kind === "start" ? Infinity : SLIDE);
    let value = got.text + text;
    const keep = whole(value, kind === "start" ? FIELD_MAX
      : Math.min(KEEP_MAX, Math.max(FIELD_MAX, to + got.text.length)), -1);
    if (keep < value.length) {
      const kept = value.slice(0, keep);
      beyond.addAfter(value.slice(keep), got.cells + cellsOf(text) -
                      cellsOf(kept));
      value = kept;
    }
    return holding(f, value, lead - got.cells, got.text.length);
  }
  if ((kind === "forward" && text.length - to < NEAR) || kind === "end") {
    if (!sizes.after) return null;
    const got = beyond.takeAfter(kind === "end" ? Infinity : SLIDE);
    let value = text + got.text;
    const drop = whole(value, Math.max(0, kind === "end"
      ? value.length - FIELD_MAX : Math.max(value.length - KEEP_MAX,
                                            Math.min(from, value.length -
                                                     FIELD_MAX))), 1);
    let dropped = 0;
    if (drop > 0) {
      const kept = value.slice(drop);
      dropped = got.cells + cellsOf(text) - cellsOf(kept);
      // Encoded when the line is handed on, if it is still there.
      beyond.addAhead(value.slice(0, drop), dropped, true);
      value = kept;
    }
    return holding(f, value, lead + dropped, -drop);
  }
  return null;
}

/**
 * The caret at AT, nothing selected.
 * @param {number} at
 * @returns {Omit<FieldNow, "value">}
 */
const caretAt = (at) => ({ start: at, end: at, direction: "none" });

/**
 * An arrow, Home or End (REACH) over a selection past the field (WIDE): the
 * caret goes to the selection's start or end, or the line's, the field
 * moved there first.
 * @param {FieldNow} f
 * @param {Reach} reach
 * @param {Wide} wide
 * @param {Beyond} beyond
 * @param {number} lead
 * @returns {{ put?: Put, select: Omit<FieldNow, "value"> }}
 */
function collapse(f, reach, wide, beyond, lead) {
  const back = reach === "back" || reach === "start";
  if (reach === "start" || (back && wide.ahead)) {
    return { put: slide(f, "start", beyond, lead) ?? undefined,
             select: caretAt(0) };
  }
  if (reach === "end" || (!back && wide.after)) {
    const put = slide(f, "end", beyond, lead) ?? undefined;
    return { put, select: caretAt((put ?? f).value.length) };
  }
  return { select: caretAt(back ? f.start : f.end) };
}

/**
 * What the keydown EVENT does on a line that goes on past the field (WIDE:
 * the selection does, too), before the field sees it. KEY is "erase" when
 * it is a Backspace (or Delete) the field cannot do, for the line
 * discipline to do; "done" when it is done here (a selection past the
 * field, of the whole line or to its start or end; an arrow, Home or End
 * over one); null when it is left to the field, which has moved where the
 * caret goes. PUT is what the field is to hold first, SELECT its selection
 * then, WIDE the selection past it (null: none), PAINT whether the screen
 * is drawn anew. LEAD is where the field starts on the line.
 * @param {KeyboardEvent} event
 * @param {FieldNow} f
 * @param {Beyond} beyond
 * @param {Wide | null} wide
 * @param {number} lead
 * @returns {KeyStep}
 */
export function keyStep(event, f, beyond, wide, lead) {
  const reach = reachOf(event);
  const { sizes } = beyond;
  if (wide && (event.key === "Backspace" || event.key === "Delete")) {
    return { key: "erase" };
  }
  if (event.key === "Backspace" && !event.ctrlKey && !event.altKey &&
      !event.metaKey && sizes.ahead > 0 && f.start === 0 && f.end === 0) {
    return { key: "erase" };
  }
  if (reach === "all") {
    return beyond.long() ? { key: "done", paint: true,
                             select: { start: 0, end: f.value.length,
                                       direction: "forward" },
                             wide: { ahead: true, after: true } }
      : { key: null };
  }
  if ((reach === "start" || reach === "end") && event.shiftKey) {
    const start = reach === "start";
    if (start ? sizes.ahead : sizes.after) {
      const anchor = f.direction === "backward" ? f.end : f.start;
      return { key: "done", paint: true, select: start
        ? { start: 0, end: anchor, direction: "backward" }
        : { start: anchor, end: f.value.length, direction: "forward" },
               wide: { ahead: start, after: !start } };
    }
  } else if (reach && wide && !event.shiftKey) {
    return { key: "done", paint: true, wide: null,
             ...collapse(f, reach, wide, beyond, lead) };
  }
  return { key: null,
           put: (reach && slide(f, reach, beyond, lead)) || undefined };
}
