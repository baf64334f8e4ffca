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

export function createLine(field, widthOf, write, terminal) {
  const echo = createEcho(widthOf);
  const beyond = createBeyond(echo.cellsOf);
  const { sizes, long } = beyond;
  const shown = createLineView(field, echo, beyond, terminal, write);
  const along = createAlong(field, beyond, echo.cellsOf, shown);

  // The field starts anew, empty; what was drawn of it stays, as part of
  // the line before the field's text.
  function clear() {
    const drawn = visible(shown.drawnState().text);
    if (sizes.after) shown.forgetBefore();
    field.value = "";
    dropBeyond();
    shown.restart(drawn);
    shown.promptIsBefore();
  }

  function dropBeyond() {
    beyond.clear();
    shown.unmarkWide();
  }

  // The echo has ended the line ("\r\n"): the next starts at the left.
  function newline() {
    field.value = "";
    dropBeyond();
    shown.newLine();
    shown.startAt(0, true);
  }

  // The game wrote TEXT (as drawn: visible): what is drawn of the line so
  // far stays where it is, the cursor goes to its end, and the output
  // follows; the field's text is drawn anew after it. Returns the echo to
  // write before TEXT.
  function output(text) {
    const rest = shown.moveToEnd();
    const drawn = visible(shown.drawnState().text);
    const newlineAt = text.lastIndexOf("\n");
    if (newlineAt >= 0) {
      const after = text.slice(newlineAt + 1);
      shown.outputTo(printedTo(echo.cellsOf(after), terminal.cols), true);
      shown.restart(after);
    } else {
      shown.outputTo(printedTo(shown.cursor().pos + echo.cellsOf(text),
                               terminal.cols), false);
      shown.restart(drawn + text);
    }
    shown.promptIsBefore();
    return rest;
  }

  // After a resize, once the terminal has parsed all it was given: draws
  // the whole line anew at the new width, the cursor at the caret (of a
  // line longer than the field, what the screen holds of its end). The
  // terminal keeps the line that holds the cursor as it was, cut off or
  // split at the old width.
  function redraw() {
    if (long()) {
      shown.paintEnd(shown.stateNow());
      return;
    }
    if (!shown.knowsBefore()) return;
    const buffer = terminal.buffer.active;
    const y = buffer.baseY + buffer.cursorY;
    let rows = 0;
    while (rows < y && buffer.getLine(y - rows)?.isWrapped) rows++;
    // A line that began above the screen cannot be reached.
    if (rows > buffer.cursorY) return;
    shown.drawAnew((rows > 0 ? "\x1b[" + rows + "A" : "") + "\r\x1b[J",
                   shown.drawnState());
  }

  // Puts TEXT in the field at its caret, in place of any selection (past
  // the field too).
  function insert(text) {
    const drop = shown.wide() && dropWide();
    field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    if (drop) shown.paintEnd(shown.stateNow());
    if (field.value.length > FIELD_MAX) along.handOn();
  }

  // Of a selection past the field, the parts beyond it go, before the
  // field's part is replaced. Returns whether what is drawn is to be drawn
  // anew after (all of it: the line is erased as by Ctrl-U instead).
  function dropWide() {
    const { ahead, after } = shown.wide();
    shown.unmarkWide();
    if (ahead && after) {
      erase();
      return false;
    }
    if (ahead) {
      shown.leadBack(sizes.aheadCells);
      beyond.drop("ahead");
    }
    if (after) beyond.drop("after");
    shown.forgetBefore();
    return true;
  }

  // Backspace typed as a character (not at the field, which edits itself).
  function backspace() {
    if (shown.wide()) {
      if (dropWide()) {
        field.setRangeText("", field.selectionStart, field.selectionEnd,
                           "end");
        shown.paintEnd(shown.stateNow());
      }
    } else if (field.selectionStart !== field.selectionEnd) {
      field.setRangeText("", field.selectionStart, field.selectionEnd, "end");
    } else if (field.selectionStart === 0 && sizes.ahead &&
               (field.value || sizes.after)) {
      // Ahead of text still drawn after it: the field moves back over it.
      along.slide("back");
      backspace();
    } else if (field.selectionStart > 0) {
      const caret = field.selectionStart;
      field.setRangeText("", caret - sizeBefore(field.value, caret), caret,
                         "end");
    } else if (sizes.ahead) {
      shown.draw();
      const gone = beyond.takeAhead(1);
      write(echo.erasing(gone.text));
      shown.forgetBefore();
      shown.startAt(shown.cursor().pos - gone.cells);
    }
  }

  // Ctrl-U: the whole line is erased. A line longer than the screen takes
  // the screen's part of it.
  function erase() {
    shown.unmarkWide();
    shown.drawAtEnd();
    const lead = shown.lead();
    const { text } = shown.drawnState();
    const start = lead - sizes.aheadCells;
    const end = lead + echo.cellsOf(text) + sizes.afterCells;
    let out;
    let pos = start;
    if (end - start > terminal.cols * terminal.rows) {
      out = "\x1b[H\x1b[J";
      pos = 0;
      shown.newLine();
    } else if (long()) {
      out = echo.moveTo(shown.cursor(), start, terminal.cols).echo + "\x1b[J";
      shown.backToPrompt();
    } else {
      out = shown.moveToEnd() + echo.erasing(text);
    }
    write(out);
    field.value = "";
    dropBeyond();
    shown.startAt(pos);
  }

  return {
    draw: shown.draw,
    drawAtEnd: shown.drawAtEnd,
    moveToEnd: shown.moveToEnd,
    clear,
    newline,
    output,
    redraw,
    insert,
    backspace,
    erase,
    onKey: along.onKey,
    // The terminal was reset: nothing is drawn, the cursor at the start.
    reset() {
      dropBeyond();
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
    empty: () => !long() && !field.value,
    // The echo of whole lines typed into an empty line, which skip the
    // field.
    echoOf: visible,
  };
}
