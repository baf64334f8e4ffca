// The line being typed. It lives in a real text field (FIELD), so that it
// is edited as any field is (the caret, a selection, Backspace and Delete
// at the caret, a word at a time, an input method, a phone's suggestions
// and dictation) and a screen reader can read it back; the terminal shows
// it after the prompt, where a terminal echoes it, brought up to the field
// at each change the field reports (line-view.js). A line longer than the
// field keeps holds only a part of it in the field, the rest ahead of it
// and after it (beyond.js), and the field moves along the line as the
// caret does (along.js), so that the whole line edits as a field and no
// edit costs more than the field's part of it.
// TERMINAL gives the line its columns, rows and buffer; write(echo) draws.
// The module's functions take L: those parts and the line's own.
import { FIELD_MAX, createAlong } from "./along.js";
import { createBeyond } from "./beyond.js";
import { createEcho, printedTo } from "./echo.js";
import { createLineView } from "./line-view.js";
import { visible } from "./visible.js";

export { FIELD_MAX };

// The length of the UTF-16 character that ends at AT in TEXT.
function sizeBefore(text, at) {
  return (text.charCodeAt(at - 1) & 0xfc00) === 0xdc00 && at > 1 ? 2 : 1;
}

const encoder = new TextEncoder();

// The field starts anew, empty; what was drawn of it stays, as part of
// the line before the field's text.
function clear(l) {
  const drawn = visible(l.shown.drawnState().text);
  if (l.sizes.after) l.shown.forgetBefore();
  l.field.value = "";
  dropBeyond(l);
  l.shown.restart(drawn);
  l.shown.promptIsBefore();
}

function dropBeyond(l) {
  l.beyond.clear();
  l.shown.unmarkWide();
}

// The echo has ended the line ("\r\n"): the next starts at the left.
function newline(l) {
  l.field.value = "";
  dropBeyond(l);
  l.shown.newLine();
  l.shown.startAt(0, true);
}

// The game wrote TEXT (as drawn: visible): what is drawn of the line so
// far stays where it is, the cursor goes to its end, and the output
// follows; the field's text is drawn anew after it. Returns the echo to
// write before TEXT.
function output(l, text) {
  const rest = l.shown.moveToEnd();
  const drawn = visible(l.shown.drawnState().text);
  const newlineAt = text.lastIndexOf("\n");
  if (newlineAt >= 0) {
    const after = text.slice(newlineAt + 1);
    l.shown.outputTo(printedTo(l.echo.cellsOf(after), l.terminal.cols), true);
    l.shown.restart(after);
  } else {
    l.shown.outputTo(printedTo(l.shown.cursor().pos + l.echo.cellsOf(text),
                             l.terminal.cols), false);
    l.shown.restart(drawn + text);
  }
  l.shown.promptIsBefore();
  return rest;
}

// After a resize, once the terminal has parsed all it was given: draws
// the whole line anew at the new width, the cursor at the caret (of a
// line longer than the l.field, what the screen holds of its end). The
// terminal keeps the line that holds the cursor as it was, cut off or
// split at the old width.
function redraw(l) {
  if (l.beyond.long()) {
    l.shown.paintEnd(l.shown.stateNow());
    return;
  }
  if (!l.shown.knowsBefore()) return;
  const buffer = l.terminal.buffer.active;
  const y = buffer.baseY + buffer.cursorY;
  let rows = 0;
  while (rows < y && buffer.getLine(y - rows)?.isWrapped) rows++;
  // A line that began above the screen cannot be reached.
  if (rows > buffer.cursorY) return;
  l.shown.drawAnew((rows > 0 ? "\x1b[" + rows + "A" : "") + "\r\x1b[J",
                 l.shown.drawnState());
}

// Puts TEXT in the field at its caret, in place of any selection (past
// the field too).
function insert(l, text) {
  const drop = l.shown.wide() && dropWide(l);
  const { field } = l;
  field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
  if (drop) l.shown.paintEnd(l.shown.stateNow());
  if (l.field.value.length > FIELD_MAX) l.along.handOn();
}

// Of a selection past the l.field, the parts beyond it go, before the
// field's part is replaced. Returns whether what is drawn is to be drawn
// anew after (all of it: the line is erased as by Ctrl-U instead).
function dropWide(l) {
  const { ahead, after } = l.shown.wide();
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

// Backspace typed as a character (not at the l.field, which edits itself).
function backspace(l) {
  if (l.shown.wide()) {
    if (dropWide(l)) {
      l.field.setRangeText("", l.field.selectionStart, l.field.selectionEnd,
                         "end");
      l.shown.paintEnd(l.shown.stateNow());
    }
  } else if (l.field.selectionStart !== l.field.selectionEnd) {
    l.field.setRangeText("", l.field.selectionStart, l.field.selectionEnd,
                         "end");
  } else if (l.field.selectionStart === 0 && l.sizes.ahead &&
             (l.field.value || l.sizes.after)) {
    // Ahead of text still drawn after it: the field moves back over it.
    l.along.slide("back");
    backspace(l);
  } else if (l.field.selectionStart > 0) {
    const caret = l.field.selectionStart;
    l.field.setRangeText("", caret - sizeBefore(l.field.value, caret), caret,
                       "end");
  } else if (l.sizes.ahead) {
    l.shown.draw();
    const gone = l.beyond.takeAhead(1);
    l.write(l.echo.erasing(gone.text));
    l.shown.forgetBefore();
    l.shown.startAt(l.shown.cursor().pos - gone.cells);
  }
}

// Ctrl-U: the whole line is erased. A line longer than the screen takes
// the screen's part of it.
function erase(l) {
  l.shown.unmarkWide();
  l.shown.drawAtEnd();
  const lead = l.shown.lead();
  const { text } = l.shown.drawnState();
  const start = lead - l.sizes.aheadCells;
  const end = lead + l.echo.cellsOf(text) + l.sizes.afterCells;
  let out;
  let pos = start;
  if (end - start > l.terminal.cols * l.terminal.rows) {
    out = "\x1b[H\x1b[J";
    pos = 0;
    l.shown.newLine();
  } else if (l.beyond.long()) {
    out = l.echo.moveTo(l.shown.cursor(), start, l.terminal.cols).echo +
      "\x1b[J";
    l.shown.backToPrompt();
  } else {
    out = l.shown.moveToEnd() + l.echo.erasing(text);
  }
  l.write(out);
  l.field.value = "";
  dropBeyond(l);
  l.shown.startAt(pos);
}

export function createLine(field, widthOf, write, terminal) {
  const echo = createEcho(widthOf);
  const beyond = createBeyond(echo.cellsOf);
  const { sizes } = beyond;
  const shown = createLineView(field, echo, beyond, terminal, write);
  const along = createAlong(field, beyond, echo.cellsOf, shown);

  const l = { field, echo, beyond, shown, along, terminal, sizes, write };
  return {
    draw: shown.draw,
    drawAtEnd: shown.drawAtEnd,
    moveToEnd: shown.moveToEnd,
    clear: () => clear(l),
    newline: () => newline(l),
    output: (text) => output(l, text),
    redraw: () => redraw(l),
    insert: (text) => insert(l, text),
    backspace: () => backspace(l),
    erase: () => erase(l),
    onKey: along.onKey,
    // The terminal was reset: nothing is drawn, the cursor at the start.
    reset() {
      dropBeyond(l);
      shown.newLine();
      shown.startAt(0, true);
    },
    // The whole line typed so far, and END, as the bytes the game reads, in
    // parts; and its first LIMIT characters, to be heard.
    bytes: (end) => beyond.bytesAhead()
      .concat([encoder.encode(field.value + beyond.textAfter() + end)]),
    heard: (limit) => (beyond.firstAhead(limit) + field.value +
                       beyond.firstAfter(limit)).slice(0, limit),
    // What is selected of the line, and whether it goes on past the field.
    selected: () => (shown.wide()?.ahead ? beyond.firstAhead(Infinity)
      : "") +
      field.value.slice(field.selectionStart, field.selectionEnd) +
      (shown.wide()?.after ? beyond.textAfter() : ""),
    wide: () => shown.wide() !== null,
    // Whether nothing has been typed on the line.
    empty: () => !beyond.long() && !field.value,
    // The echo of whole lines typed into an empty line, which skip the
    // field.
    echoOf: visible,
  };
}
