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
import { FIELD_MAX, handOn, keyStep, slide } from "./along.js";
import { createBeyond, splits } from "./beyond.js";
import { createEcho, fieldState } from "./echo.js";
import { eraseAhead, eraseAll, output, redraw } from "./line-follows.js";
import { createLineView } from "./line-view.js";
import { visible } from "./visible.js";

export { FIELD_MAX };

/**
 * The field as the other parts read it (its selection is never null).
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
    draw(l);
    const p = slide(fieldNow(l), "back", l.beyond, l.shown.lead());
    if (p) put(l, p);
    backspace(l);
  } else if (start > 0) {
    // The whole character before the caret, a surrogate pair too.
    const from = splits(value, start - 1) ? start - 2 : start - 1;
    l.field.setRangeText("", from, start, "end");
  } else if (l.sizes.ahead) {
    draw(l);
    eraseAhead(l);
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
 * Before the keydown EVENT reaches the field: does what along.js's keyStep
 * makes of it on a long line; returns its KEY ("erase", "done" or null).
 * @param {L} l
 * @param {KeyboardEvent} event
 */
function onKey(l, event) {
  // What is drawn is the field's before any of it moves.
  if (l.beyond.long()) draw(l);
  const step = keyStep(event, fieldNow(l), l.beyond, l.shown.wide(),
                       l.shown.lead());
  if (step.put) put(l, step.put);
  if (step.select) {
    const { start, end, direction } = step.select;
    l.field.setSelectionRange(start, end, direction);
  }
  if (step.wide) l.shown.markWide(step.wide.ahead, step.wide.after);
  else if (step.wide === null) l.shown.unmarkWide();
  if (step.paint) l.shown.paintScreen(stateNow(l));
  return step.key;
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
    bytes: (/** @type {string} */ end) => beyond.bytesAround(field.value,
                                                             end),
    heard: (/** @type {number} */ limit) => beyond.around(field.value, limit),
    // What is selected of the line, and whether it goes on past the field.
    selected: () => {
      const { value, start, end } = fieldNow(l);
      return beyond.selectedAround(value.slice(start, end), shown.wide());
    },
    wide: () => shown.wide() !== null,
    // Whether nothing has been typed on the line.
    empty: () => !beyond.long() && !field.value,
  };
}
