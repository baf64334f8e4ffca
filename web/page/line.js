// The line being typed, and the one writer of its field. The line lives in
// a real text field (FIELD), so that it is edited as any field is (the
// caret, a selection, Backspace and Delete at the caret, a word at a time,
// an input method, a phone's suggestions and dictation) and a screen reader
// can read it back; the terminal shows it after the prompt, where a
// terminal echoes it, brought up to the field at each change the field
// reports (line-view.js draws). A line longer than the field keeps holds
// only a part of it in the field, the rest ahead of it and after it
// (beyond.js), and the field moves along the line as the caret does
// (along.js plans it), so that the whole line edits as a field and no edit
// costs more than the field's part of it. Only this module sets the field's
// text, its selection and whether it takes typing; the others ask it.
// TERMINAL gives the line its columns, rows and buffer; write(echo) draws.
// The module's functions take L: those parts and the line's own.
import { FIELD_MAX, handOn, keyPlan, slide } from "./along.js";
import { createBeyond } from "./beyond.js";
import { createEcho, fieldState } from "./echo.js";
import { eraseAll, output, redraw } from "./line-follows.js";
import { createLineView } from "./line-view.js";
import { visible } from "./visible.js";

export { FIELD_MAX };

/**
 * The length of the UTF-16 character that ends at AT in TEXT.
 * @param {string} text
 * @param {number} at
 */
function sizeBefore(text, at) {
  return (text.charCodeAt(at - 1) & 0xfc00) === 0xdc00 && at > 1 ? 2 : 1;
}

const encoder = new TextEncoder();

/**
 * The field as the other parts read it (a text field's selection is never
 * null).
 * @param {L} l
 * @returns {FieldNow}
 */
function fieldNow({ field }) {
  return { value: field.value, start: field.selectionStart ?? 0,
           end: field.selectionEnd ?? 0,
           direction: field.selectionDirection ?? "none" };
}

/**
 * The field's state as the echo draws it.
 * @param {L} l
 */
function stateNow(l) {
  const { value, start, end, direction } = fieldNow(l);
  return fieldState(value, start, end, direction);
}

/**
 * The terminal brought up to the field.
 * @param {L} l
 */
function draw(l) {
  l.shown.draw(stateNow(l));
}

/**
 * The field made to hold PUT (along.js): drawn as it was.
 * @param {L} l
 * @param {Put} p
 */
function put(l, p) {
  l.field.value = p.value;
  if (p.drawn !== undefined) {
    l.shown.restart(visible(p.drawn));
    return;
  }
  l.field.setSelectionRange(p.start, p.end, p.direction);
  l.shown.fieldAt(p.lead, stateNow(l));
}

/**
 * Moves the field along a long line (along.js's slide).
 * @param {L} l
 * @param {Reach} kind
 */
function slideTo(l, kind) {
  if (!l.beyond.long()) return;
  draw(l);
  const p = slide(fieldNow(l), kind, l.beyond, l.shown.lead());
  if (p) put(l, p);
}

/**
 * Draws the line as it is to be handed on: no selection, the caret at its
 * end.
 * @param {L} l
 */
function drawAtEnd(l) {
  l.field.setSelectionRange(l.field.value.length, l.field.value.length);
  draw(l);
}

/**
 * The field starts anew, empty; what was drawn of it stays, as part of
 * the line before the field's text.
 * @param {L} l
 */
function clear(l) {
  const drawn = visible(l.shown.drawnState().text);
  if (l.sizes.after) l.shown.forgetBefore();
  l.field.value = "";
  dropBeyond(l);
  l.shown.restart(drawn);
  l.shown.promptIsBefore();
}

/**
 * The line no longer goes on beyond the field, nor a selection past it.
 * @param {L} l
 */
function dropBeyond(l) {
  l.beyond.clear();
  l.shown.unmarkWide();
}

/**
 * The echo has ended the line ("\r\n"): the next starts at the left.
 * @param {L} l
 */
function newline(l) {
  l.field.value = "";
  dropBeyond(l);
  l.shown.newLine();
  l.shown.startAt(0, true);
}

/**
 * Puts TEXT in the field at its caret, in place of any selection (past
 * the field too).
 * @param {L} l
 * @param {string} text
 */
function insert(l, text) {
  const drop = l.shown.wide() && dropWide(l);
  const { start, end } = fieldNow(l);
  l.field.setRangeText(text, start, end, "end");
  if (drop) l.shown.paintEnd(stateNow(l));
  if (l.field.value.length > FIELD_MAX) {
    draw(l);
    put(l, handOn(fieldNow(l), l.beyond, l.shown.lead()));
  }
}

/**
 * Of a selection past the field, the parts beyond it go, before the
 * field's part is replaced. Returns whether what is drawn is to be drawn
 * anew after (all of it: the line is erased as by Ctrl-U instead).
 * @param {L} l
 */
function dropWide(l) {
  const { ahead, after } = l.shown.wide() ?? { ahead: false, after: false };
  l.shown.unmarkWide();
  if (ahead && after) {
    erase(l);
    return false;
  }
  if (ahead) {
    l.shown.leadBack(l.sizes.aheadCells);
    l.beyond.drop("ahead");
  }
  if (after) l.beyond.drop("after");
  l.shown.forgetBefore();
  return true;
}

/**
 * Backspace typed as a character (not at the field, which edits itself).
 * @param {L} l
 */
function backspace(l) {
  const { value, start, end } = fieldNow(l);
  if (l.shown.wide()) {
    if (dropWide(l)) {
      const now = fieldNow(l);
      l.field.setRangeText("", now.start, now.end, "end");
      l.shown.paintEnd(stateNow(l));
    }
  } else if (start !== end) {
    l.field.setRangeText("", start, end, "end");
  } else if (start === 0 && l.sizes.ahead && (value || l.sizes.after)) {
    // Ahead of text still drawn after it: the field moves back over it.
    slideTo(l, "back");
    backspace(l);
  } else if (start > 0) {
    l.field.setRangeText("", start - sizeBefore(value, start), start, "end");
  } else if (l.sizes.ahead) {
    draw(l);
    const gone = l.beyond.takeAhead(1);
    l.write(l.echo.erasing(gone.text));
    l.shown.forgetBefore();
    l.shown.startAt(l.shown.cursor().pos - gone.cells);
  }
}

/**
 * Ctrl-U: the whole line is erased (line-follows.js), and the field.
 * @param {L} l
 */
function erase(l) {
  l.shown.unmarkWide();
  drawAtEnd(l);
  const pos = eraseAll(l);
  l.field.value = "";
  dropBeyond(l);
  l.shown.startAt(pos);
}

/**
 * An arrow, Home or End (REACH) over a selection past the field: the
 * caret goes to the selection's start or end, or the line's.
 * @param {L} l
 * @param {Reach} reach
 */
function collapse(l, reach) {
  const back = reach === "back" || reach === "start";
  const wide = l.shown.wide();
  const { start, end } = fieldNow(l);
  let caret = back ? start : end;
  if (reach === "start" || (back && wide?.ahead)) {
    slideTo(l, "start");
    caret = 0;
  } else if (reach === "end" || (!back && wide?.after)) {
    slideTo(l, "end");
    caret = l.field.value.length;
  }
  l.field.setSelectionRange(caret, caret);
  l.shown.unmarkWide();
  l.shown.paintScreen(stateNow(l));
}

/**
 * Before the keydown EVENT reaches the field: "erase" when it is a
 * Backspace (or Delete) the field cannot do, for the line discipline to
 * do; "done" when the key has been done here (a selection past the field,
 * or an arrow while there is one); otherwise the field is moved where the
 * caret goes, and null leaves the key to the field.
 * @param {L} l
 * @param {KeyboardEvent} event
 */
function onKey(l, event) {
  const plan = keyPlan(event, fieldNow(l), l.beyond, l.shown.wide());
  if (plan === null || plan === "erase") return plan;
  if ("slide" in plan) {
    slideTo(l, plan.slide);
    return null;
  }
  draw(l);
  if ("collapse" in plan) {
    collapse(l, plan.collapse);
  } else {
    const { start, end, direction } = plan.select;
    l.field.setSelectionRange(start, end, direction);
    l.shown.markWide(plan.wide.ahead, plan.wide.after);
    l.shown.paintScreen(stateNow(l));
  }
  return "done";
}

/**
 * Text the field took in itself since mark() (as it made it: a text field
 * turns line ends into spaces) goes back out of it.
 * @param {L} l
 */
function takeBack(l) {
  const { field, marked } = l;
  const end = fieldNow(l).start;
  const taken = field.value.length - marked.length + marked.end -
    marked.start;
  field.setRangeText("", Math.max(0, end - taken), end, "end");
}

/**
 * The line of FIELD, drawn on TERMINAL, whose characters take widthOf(ch)
 * cells; write(echo) draws.
 * @param {HTMLInputElement} field
 * @param {(ch: string) => number} widthOf
 * @param {(echo: string) => void} write
 * @param {Terminal} terminal
 */
export function createLine(field, widthOf, write, terminal) {
  const echo = createEcho(widthOf);
  const beyond = createBeyond(echo.cellsOf);
  const { sizes } = beyond;
  const shown = createLineView(echo, beyond, terminal, write);

  // The field as it was at the last mark(): where text it took in itself
  // begins.
  const marked = { length: 0, start: 0, end: 0 };
  /** @type {L} */
  const l = { field, echo, beyond, shown, terminal, sizes, write, marked };
  return {
    draw: () => draw(l),
    drawAtEnd: () => drawAtEnd(l),
    moveToEnd: shown.moveToEnd,
    clear: () => clear(l),
    newline: () => newline(l),
    output: (/** @type {string} */ text) => output(l, text),
    redraw: () => redraw(l, stateNow(l)),
    insert: (/** @type {string} */ text) => insert(l, text),
    backspace: () => backspace(l),
    erase: () => erase(l),
    onKey: (/** @type {KeyboardEvent} */ event) => onKey(l, event),
    // The field as it is now is where what it takes in itself begins; that
    // text taken back out of it.
    mark() {
      const { value, start, end } = fieldNow(l);
      Object.assign(marked, { length: value.length, start, end });
    },
    takeBack: () => takeBack(l),
    // The terminal was reset: nothing is drawn, the cursor at the start;
    // the field takes typing again, and the keyboard.
    reset() {
      dropBeyond(l);
      shown.newLine();
      shown.startAt(0, true);
      field.readOnly = false;
      field.hidden = false;
      field.focus();
    },
    // The game has ended: the line is gone, and nothing invites typing (the
    // field leaves the Tab order and what a screen reader offers).
    close() {
      clear(l);
      field.readOnly = true;
      field.hidden = true;
    },
    fieldSelected: () => field.selectionStart !== field.selectionEnd,
    // The whole line typed so far, and END, as the bytes the game reads, in
    // parts; and its first LIMIT characters, to be heard.
    bytes: (/** @type {string} */ end) => beyond.bytesAhead()
      .concat([encoder.encode(field.value + beyond.textAfter() + end)]),
    heard: (/** @type {number} */ limit) => (beyond.firstAhead(limit) +
      field.value + beyond.firstAfter(limit)).slice(0, limit),
    // What is selected of the line, and whether it goes on past the field.
    selected: () => (shown.wide()?.ahead ? beyond.firstAhead(Infinity)
      : "") +
      field.value.slice(fieldNow(l).start, fieldNow(l).end) +
      (shown.wide()?.after ? beyond.textAfter() : ""),
    wide: () => shown.wide() !== null,
    // Whether nothing has been typed on the line.
    empty: () => !beyond.long() && !field.value,
    // The echo of whole lines typed into an empty line, which skip the
    // field.
    echoOf: visible,
  };
}
