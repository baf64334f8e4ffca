// The line being typed. It lives in a real text field (FIELD), so that it
// is edited as any field is (the caret, a selection, Backspace and Delete
// at the caret, a word at a time, an input method, a phone's suggestions
// and dictation) and a screen reader can read it back; the terminal shows
// it after the prompt, where a terminal echoes it, brought up to the field
// at each change the field reports. A line longer than the field keeps
// holds only its tail in the field (head is the part ahead of it, kept in
// parts as text and as the bytes handed to the game, each encoded when it
// leaves the field, so that Enter on a line of megabytes encodes only the
// field's tail).
// TERMINAL gives the line its columns, rows and buffer; write(echo) draws.
import { NOTHING_SHOWN, createEcho, fieldState, printedTo } from "./echo.js";
import { visible } from "./visible.js";

// A line longer than this is kept out of the field but for its last part,
// so that a huge paste costs what it takes (ahead of the field, it is
// still erased by Backspace and Ctrl-U): a field of 600,000 characters
// takes 36-68 ms an edit, one of 5 MB 300-560 ms (Firefox, Chromium), and
// a paste is taken a slice at a time into the field, so its size counts
// in every slice's task (at 65,536 a 5 MB paste stalled a slow phone's page
// some 90 ms). Up to it, the whole line edits as a field.
export const FIELD_MAX = 16384;
// What is drawn before the field's text on the logical line is kept, to
// draw the line anew after a resize, up to this many characters.
const REDRAW_MAX = 65536;

// The length of the UTF-16 character that ends at AT in TEXT.
function sizeBefore(text, at) {
  return (text.charCodeAt(at - 1) & 0xfc00) === 0xdc00 && at > 1 ? 2 : 1;
}

const encoder = new TextEncoder();

export function createLine(field, widthOf, write, terminal) {
  const echo = createEcho(widthOf);
  let head = []; // {text, bytes}, in order
  let headSize = 0; // its characters
  // What is drawn of the field's text, where it starts on the logical line
  // (in cells) and the cursor; and the text drawn before it on that line
  // (null: too long to keep, or unknown).
  let view = { shown: NOTHING_SHOWN, lead: 0, cursor: printedTo(0, 1) };
  let before = "";

  // The field's text from now on starts at the cursor, after TEXT drawn.
  function restart(text) {
    before = before === null || before.length + text.length > REDRAW_MAX
      ? null : before + text;
    const cursor = printedTo(view.cursor.pos, terminal.cols);
    view = { shown: NOTHING_SHOWN, lead: cursor.pos, cursor,
             reach: echo.reachOf(view) };
  }

  // Nothing of the field drawn, the cursor at POS (not after a print); on
  // a new line, nothing drawn beyond it either.
  function startAt(pos, fresh = false) {
    view = { shown: NOTHING_SHOWN, lead: pos, cursor: { pos, pending: false },
             reach: fresh ? pos : echo.reachOf(view) };
  }

  // Brings the terminal up to the field. A line whose end has gone above
  // the screen is drawn anew at its top (what scrolled away stays).
  function draw() {
    const state = fieldState(field.value, field.selectionStart,
                             field.selectionEnd, field.selectionDirection);
    const next = echo.update(view, state, terminal.cols, terminal.rows);
    if (next.lost) {
      drawAnew("\x1b[H\x1b[J", state);
      return;
    }
    view = next.view;
    if (next.echo) write(next.echo);
  }

  // Writes OUT, then the line's text before the field and SHOWN, the
  // cursor at its caret.
  function drawAnew(out, shown) {
    const lead = echo.cellsOf(before ?? "");
    out += (before ?? "") + echo.paint(shown, 0);
    let cursor = printedTo(lead + echo.cellsOf(shown.text), terminal.cols);
    if (shown.caret < shown.text.length) {
      const back = echo.moveTo(cursor, lead +
        echo.cellsOf(shown.text.slice(0, shown.caret)), terminal.cols);
      out += back.echo;
      cursor = back.cursor;
    }
    view = { shown, lead, cursor };
    view.reach = echo.reachOf(view);
    write(out);
  }

  // Draws the line as it is to be handed on: no selection, the caret at
  // its end.
  function drawAtEnd() {
    field.setSelectionRange(field.value.length, field.value.length);
    draw();
  }

  // The echo that takes the cursor from the caret to the end of the line.
  function moveToEnd() {
    const { shown, lead } = view;
    if (shown.caret === shown.text.length) return "";
    view = { shown: { ...shown, caret: shown.text.length }, lead,
             cursor: printedTo(lead + echo.cellsOf(shown.text),
                               terminal.cols), reach: view.reach };
    return visible(shown.text.slice(shown.caret));
  }

  // The field starts anew, empty; what was drawn of it stays, as part of
  // the line before the field's text.
  function clear() {
    const drawn = visible(view.shown.text);
    field.value = "";
    dropHead();
    restart(drawn);
  }

  function dropHead() {
    head = [];
    headSize = 0;
  }

  // The echo has ended the line ("\r\n"): the next starts at the left.
  function newline() {
    field.value = "";
    dropHead();
    before = "";
    startAt(0, true);
  }

  // The game wrote TEXT (as drawn: visible): what is drawn of the line so
  // far stays where it is, the cursor goes to its end, and the output
  // follows; the field's text is drawn anew after it. Returns the echo to
  // write before TEXT.
  function output(text) {
    const rest = moveToEnd();
    const drawn = visible(view.shown.text);
    const newlineAt = text.lastIndexOf("\n");
    if (newlineAt >= 0) {
      const after = text.slice(newlineAt + 1);
      before = "";
      view.cursor = printedTo(echo.cellsOf(after), terminal.cols);
      restart(after);
    } else {
      view.cursor = printedTo(view.cursor.pos + echo.cellsOf(text),
                              terminal.cols);
      restart(drawn + text);
    }
    return rest;
  }

  // After a resize, once the terminal has parsed all it was given: draws
  // the whole line anew at the new width, the cursor at the caret. The
  // terminal keeps the line that holds the cursor as it was, cut off or
  // split at the old width.
  function redraw() {
    if (before === null || headSize) return;
    const buffer = terminal.buffer.active;
    const y = buffer.baseY + buffer.cursorY;
    let rows = 0;
    while (rows < y && buffer.getLine(y - rows)?.isWrapped) rows++;
    // A line that began above the screen cannot be reached.
    if (rows > buffer.cursorY) return;
    drawAnew((rows > 0 ? "\x1b[" + rows + "A" : "") + "\r\x1b[J", view.shown);
  }

  // Puts TEXT in the field at its caret, in place of any selection; a field
  // grown too long hands all it holds to the line ahead of it.
  function insert(text) {
    field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    if (field.value.length > FIELD_MAX &&
        field.selectionEnd === field.value.length) {
      draw();
      head.push({ text: field.value, bytes: encoder.encode(field.value) });
      headSize += field.value.length;
      restart(visible(field.value));
      field.value = "";
    }
  }

  // Backspace typed as a character (not at the field, which edits itself).
  function backspace() {
    if (field.selectionStart !== field.selectionEnd) {
      field.setRangeText("", field.selectionStart, field.selectionEnd, "end");
    } else if (field.selectionStart > 0) {
      const at = field.selectionStart;
      field.setRangeText("", at - sizeBefore(field.value, at), at, "end");
    } else if (headSize) {
      draw();
      const last = head[head.length - 1];
      const size = sizeBefore(last.text, last.text.length);
      const gone = last.text.slice(-size);
      last.text = last.text.slice(0, -size);
      last.bytes = encoder.encode(last.text);
      if (!last.text) head.pop();
      headSize -= size;
      write(echo.erasing(gone));
      before = null;
      startAt(view.cursor.pos - echo.cellsOf(gone));
    }
  }

  // Ctrl-U: the whole line is erased.
  function erase() {
    drawAtEnd();
    const { shown, lead } = view;
    let out = moveToEnd() + echo.erasing(shown.text);
    let pos = lead;
    if (headSize > terminal.cols * terminal.rows) {
      // More than the screen holds: the screen's part of it goes.
      out = "\x1b[H\x1b[J";
      pos = 0;
      before = "";
    } else if (headSize) {
      const cells = head.reduce((sum, part) => sum + echo.cellsOf(part.text),
                                0);
      out += "\b".repeat(cells) + "\x1b[J";
      pos = lead - cells;
      before = null;
    }
    write(out);
    field.value = "";
    dropHead();
    startAt(pos);
  }

  return {
    draw,
    drawAtEnd,
    moveToEnd,
    clear,
    newline,
    output,
    redraw,
    insert,
    backspace,
    erase,
    // The terminal was reset: nothing is drawn, the cursor at the start.
    reset() {
      dropHead();
      before = "";
      startAt(0, true);
    },
    // The whole line typed so far, and END, as the bytes the game reads, in
    // parts; and its first LIMIT characters, to be heard.
    bytes: (end) => head.map((part) => part.bytes)
      .concat([encoder.encode(field.value + end)]),
    heard(limit) {
      let text = "";
      for (const part of head) {
        if (text.length >= limit) break;
        text += part.text.slice(0, limit - text.length);
      }
      return (text + field.value).slice(0, limit);
    },
    // Whether nothing has been typed on the line.
    empty: () => !headSize && !field.value,
    // Whether Backspace at the field's start has the line ahead of it to
    // erase (the field's own Backspace has nothing there).
    erasesAhead: () => headSize > 0 && field.selectionStart === 0 &&
      field.selectionEnd === 0,
    // The echo of whole lines typed into an empty line, which skip the
    // field.
    echoOf: visible,
  };
}
