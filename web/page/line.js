// The line being typed. It lives in a real text field (FIELD), so that it
// is edited as any field is (the caret, a selection, Backspace and Delete
// at the caret, a word at a time, an input method, a phone's suggestions
// and dictation) and a screen reader can read it back; the terminal shows
// it at the prompt, where a terminal echoes it, brought up to the field at
// each change the field reports. A line longer than the field keeps holds
// only its tail in the field (head is the part ahead of it). write(echo)
// draws into the terminal; cells(text) is the cells TEXT takes there.
import { NOTHING_SHOWN, createEcho, fieldState } from "./echo.js";
import { visible } from "./visible.js";

// A line longer than this is kept out of the field but for its last part,
// so that a huge paste costs what it takes (ahead of the field, it is
// still erased by Backspace and Ctrl-U).
export const FIELD_MAX = 4096;

// The length of the UTF-16 character that ends at AT in TEXT.
function sizeBefore(text, at) {
  return (text.charCodeAt(at - 1) & 0xfc00) === 0xdc00 && at > 1 ? 2 : 1;
}

export function createLine(field, widthOf, write, screenCells) {
  const echo = createEcho(widthOf);
  let head = "";
  let shown = NOTHING_SHOWN;

  // Brings the terminal up to the field.
  function draw() {
    const next = echo.update(shown, fieldState(field.value,
      field.selectionStart, field.selectionEnd, field.selectionDirection));
    shown = next.shown;
    if (next.echo) write(next.echo);
  }

  // Draws the line as it is to be handed on: no selection, the caret at
  // its end.
  function drawAtEnd() {
    field.setSelectionRange(field.value.length, field.value.length);
    draw();
  }

  // The echo that takes the cursor from the caret to the end of the line.
  function moveToEnd() {
    const next = echo.toEnd(shown);
    shown = next.shown;
    return next.echo;
  }

  // Starts a new line: the field empty, nothing of it drawn.
  function clear() {
    field.value = "";
    head = "";
    shown = NOTHING_SHOWN;
  }

  return {
    draw,
    drawAtEnd,
    moveToEnd,
    clear,
    // The whole line typed so far.
    text: () => head + field.value,
    // Whether nothing has been typed on the line.
    empty: () => !head && !field.value,
    // Output has come: what is drawn of the line so far stays where it is,
    // and the cursor goes to its end, where the output follows.
    freeze() {
      if (!shown.text) return "";
      const rest = moveToEnd();
      shown = { ...shown, frozen: shown.text.length };
      return rest;
    },
    // Puts TEXT in the field at its caret, in place of any selection; a
    // field grown too long hands all it holds to the line ahead of it.
    insert(text) {
      field.setRangeText(text, field.selectionStart, field.selectionEnd,
                         "end");
      if (field.value.length > FIELD_MAX &&
          field.selectionEnd === field.value.length) {
        draw();
        head += field.value;
        field.value = "";
        shown = NOTHING_SHOWN;
      }
    },
    // Backspace typed as a character (not at the field, which edits
    // itself).
    backspace() {
      if (field.selectionStart !== field.selectionEnd) {
        field.setRangeText("", field.selectionStart, field.selectionEnd,
                           "end");
      } else if (field.selectionStart > 0) {
        const at = field.selectionStart;
        field.setRangeText("", at - sizeBefore(field.value, at), at, "end");
      } else if (head) {
        draw();
        const size = sizeBefore(head, head.length);
        write(echo.erasing(head.slice(-size)));
        head = head.slice(0, -size);
      }
    },
    // Ctrl-U: the whole line is erased.
    erase() {
      drawAtEnd();
      let out = moveToEnd() + echo.erasing(shown.text.slice(shown.frozen));
      const most = screenCells();
      if (head.length > most) {
        // More than the screen holds: the screen's part of it goes.
        out = "\x1b[H\x1b[J";
      } else if (head) {
        out += "\b".repeat(echo.cellsOf(head)) + "\x1b[J";
      }
      write(out);
      clear();
    },
    // The echo of whole lines typed into an empty line, which skip the
    // field.
    echoOf: visible,
  };
}
