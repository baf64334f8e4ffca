// The line being typed as the page keeps it, on a real (headless) terminal
// with a field that edits as a browser's does: after output, edits and
// resizes the terminal shows the whole prompt and line, one logical line,
// the cursor at the caret.
import assert from "node:assert/strict";
import { test } from "node:test";
import { createLine } from "../../web/page/line.js";
import { visible } from "../../web/page/visible.js";
import { logicalLines, terminal, widthOn } from "./headless.mjs";

const PROMPT = "You can type 1 to kick the guys dick or type 2 to do nothing: ";

// A text field's value, caret and selection, as a browser keeps them.
function fakeField() {
  let value = "";
  return {
    // Set, the caret goes to its end, as a browser's field does.
    get value() { return value; },
    set value(text) {
      value = text;
      this.selectionStart = this.selectionEnd = text.length;
    },
    selectionStart: 0,
    selectionEnd: 0,
    selectionDirection: "none",
    setSelectionRange(start, end) {
      this.selectionStart = start;
      this.selectionEnd = end;
    },
    setRangeText(text, start, end) {
      this.value = value.slice(0, start) + text + value.slice(end);
      this.setSelectionRange(start + text.length, start + text.length);
    },
    // Keys as the field edits itself.
    type(text) {
      this.setRangeText(text, this.selectionStart, this.selectionEnd);
    },
    home() { this.setSelectionRange(0, 0); },
    del() {
      const at = this.selectionStart;
      this.value = value.slice(0, at) + value.slice(at + 1);
      this.setSelectionRange(at, at);
    },
  };
}

// A game's prompt on a terminal of COLS columns, with a line to type on.
async function prompt(cols) {
  const t = await terminal(cols, 10);
  const field = fakeField();
  const pending = [];
  const line = createLine(field, widthOn(t), (echo) => pending.push(echo),
                          t);
  const put = async (text) => {
    const rest = line.output(visible(text));
    await t.put(rest + visible(text));
  };
  const flush = async () => {
    for (const echo of pending.splice(0)) await t.put(echo);
  };
  await put("Vask's HP is: 10\n" + PROMPT);
  return { t, field, line, flush };
}

// Whether T shows the prompt and TEXT as its last line, the cursor at
// CARET in TEXT.
function holds(t, text, caret, what) {
  const lines = logicalLines(t);
  assert.equal(lines[lines.length - 1], (PROMPT + text).trimEnd(), what);
  const buffer = t.buffer.active;
  let start = buffer.baseY + buffer.cursorY;
  while (start > 0 && buffer.getLine(start).isWrapped) start--;
  const at = (buffer.baseY + buffer.cursorY - start) * t.cols +
    buffer.cursorX;
  const want = PROMPT.length + caret;
  assert.ok(at === want || (want % t.cols === 0 && at === want - 1),
            what + ": the cursor is at " + at + ", the caret at " + want);
}

test("the line holds through resizes, and edits after them draw where they " +
     "happen", async () => {
  const typed = { none: "", "a few": "123",
                  "two rows": "0123456789".repeat(9) };
  for (const [from, to] of [[80, 43], [43, 80], [43, 30], [30, 80]]) {
    for (const [how, text] of Object.entries(typed)) {
      const what = how + " typed, " + from + " to " + to + " columns";
      const { t, field, line, flush } = await prompt(from);
      field.type(text);
      line.draw();
      await flush();
      holds(t, text, text.length, what);
      t.resize(to, 10);
      line.redraw();
      await flush();
      holds(t, text, text.length, what + ", resized");
      // Home, Delete, then a 0: the terminal shows what the field holds.
      field.home();
      line.draw();
      field.del();
      line.draw();
      field.type("0");
      line.draw();
      await flush();
      holds(t, field.value, 1, what + ", edited after");
    }
  }
});

test("output while a line is typed follows it; the line goes on after",
     async () => {
  const { t, field, line, flush } = await prompt(80);
  field.type("12");
  line.draw();
  await flush();
  const more = "\nmore: ";
  await t.put(line.output(more) + more);
  field.home();
  line.draw();
  field.type("x");
  line.draw();
  await flush();
  const lines = logicalLines(t);
  assert.deepEqual(lines.slice(-2), [PROMPT + "12", "more: x12"]);
});

test("a line longer than the field reaches the game whole, as edited",
     async () => {
  const { line, flush } = await prompt(80);
  // Compared by length and ends: a diff of megabytes helps nobody.
  const holds = (want, what) => {
    const got = Buffer.concat(line.bytes("\n")).toString();
    assert.ok(got === want, what + ": " + got.length + " characters, " +
              JSON.stringify(got.slice(-12)) + ", expected " + want.length +
              ", " + JSON.stringify(want.slice(-12)));
  };
  const long = "ab字\u{1f600}".repeat(3000); // past the field's keep
  line.insert(long);
  line.insert("tail");
  holds(long + "tail\n", "typed");
  // Backspace over the field's part and on into the part ahead of it.
  for (let n = 0; n < 4 + 2; n++) line.backspace();
  holds(long.slice(0, -3) + "\n", "erased back into the head");
  line.erase();
  holds("\n", "Ctrl-U");
  assert.ok(line.empty());
  await flush();
});
