// The line being typed as the page keeps it, on a real (headless) terminal
// with a field that edits as a browser's does: after output, edits and
// resizes the terminal shows the whole prompt and line, one logical line,
// the cursor at the caret.
import assert from "node:assert/strict";
import { test } from "node:test";
import { FIELD_MAX, createLine } from "../../web/page/line.js";
import { visible } from "../../web/page/visible.js";
import { asPage, keyEvent, logicalLines, rowOf, terminal, widthOn }
  from "./headless.mjs";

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
    /**
     * @param {number} start
     * @param {number} end
     */
    setSelectionRange(start, end, direction = "none") {
      this.selectionStart = start;
      this.selectionEnd = end;
      this.selectionDirection = direction;
    },
    /**
     * @param {string} text
     * @param {number} start
     * @param {number} end
     */
    setRangeText(text, start, end) {
      this.value = value.slice(0, start) + text + value.slice(end);
      this.setSelectionRange(start + text.length, start + text.length);
    },
    /**
     * Keys as the field edits itself.
     * @param {string} text
     */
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

/**
 * A game's prompt on a terminal of COLS columns, with a line to type on.
 * @param {number | undefined} cols
 */
async function prompt(cols) {
  const t = await terminal(cols, 10);
  const field = fakeField();
  /**
   * @type {string[]}
   */
  const pending = [];
  // The line takes a field as a browser's: the fake has what it uses.
  const line = createLine(/** @type {HTMLInputElement} */ (
    /** @type {unknown} */ (field)), widthOn(t), (echo) => pending.push(echo),
                          asPage(t));
  const put = async (/** @type {string} */ text) => {
    const rest = line.output(visible(text));
    await t.put(rest + visible(text));
  };
  const flush = async () => {
    for (const echo of pending.splice(0)) await t.put(echo);
  };
  await put("Vask's HP is: 10\n" + PROMPT);
  return { t, field, line, flush };
}

/**
 * Whether T shows the prompt and TEXT as its last line, the cursor at
 * CARET in TEXT.
 * @param {import("./headless.mjs").Headless} t
 * @param {string} text
 * @param {number} caret
 * @param {string | Error | undefined} what
 */
function holds(t, text, caret, what) {
  const lines = logicalLines(t);
  assert.equal(lines[lines.length - 1], (PROMPT + text).trimEnd(), what);
  const buffer = t.buffer.active;
  let start = buffer.baseY + buffer.cursorY;
  while (start > 0 && rowOf(buffer, start).isWrapped) start--;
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
  const holds = (/** @type {string} */ want, /** @type {string} */ what) => {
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

/**
 * The rows of T's last logical line that are on the screen, by their index
 * in the line, and where its cursor is in it (cells).
 * @param {import("./headless.mjs").Headless} t
 */
function onScreen(t) {
  const buffer = t.buffer.active;
  let start = buffer.baseY + buffer.cursorY;
  while (start > 0 && rowOf(buffer, start).isWrapped) start--;
  /** @type {Record<number, string>} */
  const rows = {};
  for (let y = Math.max(start, buffer.baseY); y < buffer.length; y++) {
    if (y > start && !rowOf(buffer, y).isWrapped) break;
    rows[y - start] = rowOf(buffer, y).translateToString(true);
  }
  return { rows, at: (buffer.baseY + buffer.cursorY - start) * t.cols +
    buffer.cursorX };
}

test("a line longer than the screen edits where the screen shows it, and " +
     "never piles up", async () => {
  const { t, field, line, flush } = await prompt(20); // 20x10
  const text = "abcdefghij".repeat(40); // 24 rows with the prompt
  field.type(text);
  line.draw();
  await flush();
  // Each edit: the line's rows on the screen are those of the prompt and
  // the field's text, the line no longer than they are, and the cursor at
  // the caret, or at the screen's top while the caret is above it.
  const holdsRows = (/** @type {string} */ what) => {
    const whole = PROMPT + field.value;
    const { rows, at } = onScreen(t);
    const seen = Object.keys(rows).map(Number);
    assert.equal(seen[seen.length - 1], Math.ceil(whole.length / 20) - 1,
                 what + ": the line's last row");
    for (const n of seen) {
      assert.equal(rows[n], whole.slice(n * 20, n * 20 + 20), what +
                   ", row " + n);
    }
    const caret = PROMPT.length + field.selectionStart;
    assert.equal(at, Math.max(caret, seen[0] * 20), what + ": the cursor");
  };
  /** @type {Array<[string, () => void]>} */
  const steps = [
    ["Home", () => field.home()],
    ["a letter at the start", () => field.type("Y")],
    ["Delete at the start", () => { field.home(); field.del(); }],
    ["End and a letter", () => {
      field.setSelectionRange(field.value.length, field.value.length);
      field.type("Z");
    }],
    ["a row's worth in the middle", () => {
      field.setSelectionRange(150, 150);
      field.type("0123456789".repeat(2));
    }],
  ];
  for (const [what, step] of steps) {
    step();
    line.draw();
    await flush();
    holdsRows(what);
  }
  // Select all and a letter: the line, now short, is drawn anew at the
  // screen's top, the cursor after it.
  field.setSelectionRange(0, field.value.length);
  line.draw();
  field.type("x");
  line.draw();
  await flush();
  const buffer = t.buffer.active;
  const shown = [];
  for (let y = buffer.baseY; y < buffer.length; y++) {
    shown.push(rowOf(buffer, y).translateToString(true));
  }
  const whole = PROMPT + "x";
  assert.deepEqual(shown.join("").trimEnd(), whole,
                   "select all and a letter: the screen");
  assert.equal(buffer.cursorY * 20 + buffer.cursorX, whole.length,
               "select all and a letter: the cursor");
});

/**
 * A field as a browser edits it given a key, the caret and selection
 * included (the keys a long line's test presses; one character a key).
 * @param {ReturnType<typeof fakeField>} field
 * @param {string} key
 */
function pressOn(field, key) {
  const { value, selectionStart: from, selectionEnd: to } = field;
  const caret = (/** @type {number} */ at) => field.setSelectionRange(at, at);
  if (key === "ArrowLeft") caret(from < to ? from : Math.max(0, from - 1));
  if (key === "ArrowRight") caret(from < to ? to : Math.min(value.length,
                                                             to + 1));
  if (key === "Home") caret(0);
  if (key === "End") caret(value.length);
  if (key === "a") field.setSelectionRange(0, value.length);
  const anchor = field.selectionDirection === "backward" ? to : from;
  if (key === "Shift+Home") field.setSelectionRange(0, anchor, "backward");
  if (key === "Shift+End") {
    field.setSelectionRange(anchor, value.length, "forward");
  }
  if (key === "Delete" || key === "Backspace") {
    const [start, end] = from < to ? [from, to] : key === "Delete"
      ? [from, Math.min(value.length, from + 1)] : [Math.max(0, from - 1), to];
    field.setRangeText("", start, end);
  }
}

test("a line longer than the field edits over its whole length as a " +
     "plain field does, and the screen shows it", async () => {
  const { t, field, line, flush } = await prompt(20); // 20x10
  const plain = fakeField();
  const pattern = "abcdefghijklmnopqrstuvwxyz0123456789";
  const text = pattern.repeat(Math.ceil((FIELD_MAX + 4000) /
                                        pattern.length));
  // Pasted at the caret, as the line discipline takes a paste.
  const paste = () => {
    line.insert(text);
    plain.type(text);
  };
  paste();
  // A key as the page takes it: the line first, then the field or the line
  // discipline (Backspace at what the field cannot reach); a letter in
  // place of all of a long line selected is typed through the discipline.
  const press = (/** @type {string} */ keys) => {
    const ctrlKey = keys === "a";
    const [shift, key] = keys.startsWith("Shift+") ? [true, keys.slice(6)]
      : [false, keys];
    const own = line.onKey(keyEvent({ key, ctrlKey, shiftKey: shift }));
    if (own === "erase") line.backspace();
    else if (!own) pressOn(field, keys);
    pressOn(plain, keys);
  };
  const type = (/** @type {string} */ letters) => {
    if (line.wide()) line.insert(letters);
    else field.type(letters);
    plain.type(letters);
  };
  const holdsAll = (/** @type {string} */ what) => {
    const got = Buffer.concat(line.bytes("")).toString();
    assert.ok(got === plain.value, what + ": the line holds " + got.length +
              " characters, a plain field " + plain.value.length);
    // The screen shows the line's last rows (or, once it is short, all of
    // it, from the screen's top or above its bottom), the cursor at the
    // caret (or at the screen's top while the caret is above it).
    const whole = PROMPT + plain.value;
    const last = Math.floor((whole.length - 1) / 20);
    const buffer = t.buffer.active;
    const top = Math.max(0, last - 9) * 20;
    const want = Math.max(top, PROMPT.length + plain.selectionStart);
    // The line's rows on the screen, from the cursor's.
    const pending = want === whole.length && want % 20 === 0;
    const offset = buffer.cursorY - Math.floor((want - (pending ? 1 : 0)) /
                                               20);
    assert.ok(last + offset <= 9 && (last >= 9 ? offset === 9 - last
      : offset >= 0), what + ": the line's last row is not on the screen");
    for (let row = Math.max(0, offset); row <= last + offset; row++) {
      const n = row - offset;
      assert.equal(rowOf(buffer, buffer.baseY + row).translateToString(true)
        .trimEnd(), whole.slice(n * 20, n * 20 + 20).trimEnd(),
                   what + ", row " + n);
    }
    const at = (buffer.cursorY - offset) * 20 + buffer.cursorX;
    assert.ok(at === want || (pending && at === want - 1),
              what + ": the cursor is at " + at + ", the caret at " + want);
  };
  /** @type {Array<[string, () => void]>} */
  const steps = [
    ["pasted", () => {}],
    ["Backspace x3", () => ["Backspace", "Backspace", "Backspace"]
      .forEach(press)],
    ["Home", () => press("Home")],
    ["a letter at the start", () => type("X")],
    ["Delete x2", () => ["Delete", "Delete"].forEach(press)],
    ["ArrowRight x5 and a letter", () => {
      for (let n = 0; n < 5; n++) press("ArrowRight");
      type("Y");
    }],
    ["End and a letter", () => {
      press("End");
      type("Z");
    }],
    ["ArrowLeft x3 and Delete", () => {
      ["ArrowLeft", "ArrowLeft", "ArrowLeft", "Delete"].forEach(press);
    }],
    ["the caret at the field's start, ArrowLeft x10 and a letter", () => {
      // After End the field holds the line's last FIELD_MAX characters.
      field.setSelectionRange(5, 5);
      const at = plain.value.length - FIELD_MAX + 5;
      plain.setSelectionRange(at, at);
      for (let n = 0; n < 10; n++) press("ArrowLeft");
      type("W");
    }],
    ["Backspace at the field's start, text after it", () => {
      press("Home");
      for (let n = 0; n < 3; n++) press("ArrowRight");
      press("Backspace");
    }],
    ["select all and ArrowLeft, Delete", () => {
      ["a", "ArrowLeft", "Delete"].forEach(press);
    }],
    ["a selection of more than the screen deleted", () => {
      // The field now starts at the line's start.
      field.setSelectionRange(100, 3100);
      plain.setSelectionRange(100, 3100);
      press("Delete");
    }],
    ["Home, ArrowRight x4, Shift+End, ArrowLeft", () => {
      press("Home");
      for (let n = 0; n < 4; n++) press("ArrowRight");
      press("Shift+End");
      press("ArrowLeft");
    }],
    ["End, back into the line, Shift+Home and a letter", () => {
      press("End");
      field.setSelectionRange(FIELD_MAX - 50, FIELD_MAX - 50);
      const at = plain.value.length - 50;
      plain.setSelectionRange(at, at);
      press("Shift+Home");
      type("S");
    }],
    ["pasted again", paste],
    ["Home, ArrowRight x3, Shift+End and Delete", () => {
      press("Home");
      for (let n = 0; n < 3; n++) press("ArrowRight");
      press("Shift+End");
      press("Delete");
    }],
    ["pasted again", paste],
  ];
  for (const [what, step] of steps) {
    step();
    line.draw();
    await flush();
    holdsAll(what);
  }
  // Select all and a letter: the line is the letter, drawn at the top of
  // the screen (the line before it filled the screen).
  press("a");
  line.draw();
  type("q");
  line.draw();
  await flush();
  assert.equal(Buffer.concat(line.bytes("")).toString(), "q");
  const buffer = t.buffer.active;
  assert.equal(rowOf(buffer, buffer.baseY).translateToString(true), "q");
  assert.equal(buffer.cursorY * 20 + buffer.cursorX, 1);
});

test("a long paste into the middle of a line keeps the field short",
     async () => {
  const { t, field, line, flush } = await prompt(20);
  field.type("0123456789");
  field.setSelectionRange(4, 4);
  line.draw();
  const paste = "ab".repeat(FIELD_MAX);
  line.insert(paste.slice(0, FIELD_MAX + 100));
  line.insert(paste.slice(FIELD_MAX + 100));
  line.draw();
  await flush();
  assert.ok(field.value.length <= FIELD_MAX, field.value.length +
            " characters in the field");
  const want = "0123" + paste + "456789";
  assert.equal(Buffer.concat(line.bytes("")).toString(), want);
  const whole = PROMPT + want;
  const last = Math.floor((whole.length - 1) / 20);
  const buffer = t.buffer.active;
  assert.equal(rowOf(buffer, buffer.baseY + 9).translateToString(true),
               whole.slice(last * 20));
});

test("a line longer than the field holds through a resize: the screen " +
     "shows its end at the new width", async () => {
  const { t, field, line, flush } = await prompt(20);
  const text = "abcdefghijklmnopqrstuvwxyz0123456789".repeat(600);
  line.insert(text);
  line.draw();
  await flush();
  for (const cols of [15, 27]) {
    t.resize(cols, 10);
    line.redraw();
    // An edit after it draws where it happens.
    field.type("!");
    line.draw();
    await flush();
    const whole = PROMPT + text + "!".repeat(cols === 15 ? 1 : 2);
    const last = Math.floor((whole.length - 1) / cols);
    const buffer = t.buffer.active;
    for (let row = 0; row < 10; row++) {
      const n = last - 9 + row;
      assert.equal(rowOf(buffer, buffer.baseY + row).translateToString(true)
        .trimEnd(), whole.slice(n * cols, n * cols + cols),
                   cols + " columns, row " + n);
    }
    assert.equal(buffer.cursorY * cols + buffer.cursorX,
                 (whole.length - (last - 9) * cols) % (10 * cols) ||
                 10 * cols - 1, cols + " columns: the cursor");
  }
});
