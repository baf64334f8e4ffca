// The echo of the line being typed, drawn on a real (headless) terminal:
// after each change of the field, the terminal shows the prompt and the
// field's text as one line, the cursor at the caret, whatever the edit.
import assert from "node:assert/strict";
import { test } from "node:test";
import { NOTHING_SHOWN, createEcho, printedTo }
  from "../../web/page/echo.js";
import { visible } from "../../web/page/visible.js";
import { logicalLines, terminal, widthOn } from "./headless.mjs";

const PROMPT = "Answer here: "; // 13 cells

// A field's state: TEXT with the caret at AT (default: its end) and the
// selection [FROM, TO) (default: none).
const field = (/** @type {string} */ text, at = text.length,
               from = text.length, to = from) =>
  ({ text, caret: at, from, to });

// Each case: the field's states in turn, on a terminal of COLS columns.
/** @type {Record<string, [number, ReturnType<typeof field>[]]>} */
const CASES = {
  "typing at the end": [20, [field("1"), field("12"), field("123")]],
  "Backspace at the end": [20, [field("kick"), field("kic"), field("ki")]],
  "Delete inside the line": [20, [field("1234"), field("1234", 1),
                                  field("134", 1)]],
  "a character typed inside": [20, [field("ac"), field("ac", 1),
                                    field("abc", 2)]],
  "a selection replaced": [20, [field("hello"), field("hello", 4, 1, 4),
                                field("hxo", 2)]],
  "wide characters": [20, [field("字字"), field("字"), field("字a字", 2)]],
  "control characters pasted": [20, [field("a\x1b[4hb"),
                                     field("a\x9b?1049hb", 1)]],
  // The prompt and the line wrap: edits inside keep the rows one line.
  "an edit at the start of a wrapped line": [20, [
    field("abcdefghijklmnopqrst"), field("abcdefghijklmnopqrst", 0),
    field("bcdefghijklmnopqrst", 0), field("xbcdefghijklmnopqrst", 1)]],
  "a wrapped line shortened": [20, [
    field("abcdefghijklmnopqrstuvwxyz"), field("abcdefghijklmnopqrstuvwxyz",
                                               3, 3, 20),
    field("abcuvwxyz", 3)]],
  "a wrapped line that grows by a row": [16, [
    field("abcdefghij"), field("abcdefghij", 2), field("abXYZWVcdefghij", 7),
    field("abXYZWVcdefghijklmnopq")]],
};

/**
 * Where the cursor is in the logical line that starts at row START.
 * @param {import("./headless.mjs").Headless} t
 * @param {number} start
 */
function cursorCell(t, start) {
  const buffer = t.buffer.active;
  return (buffer.baseY + buffer.cursorY - start) * t.cols + buffer.cursorX;
}

test("the terminal shows the field's line, the cursor at its caret",
     async () => {
  for (const [what, [cols, states]] of Object.entries(CASES)) {
    const t = await terminal(cols, 8);
    const echo = createEcho(widthOn(t));
    await t.put("story\n" + PROMPT);
    const start = t.buffer.active.baseY + t.buffer.active.cursorY;
    const lead = PROMPT.length;
    /** @type {View} */
    let view = { shown: NOTHING_SHOWN, lead, cursor: printedTo(lead, cols),
                 reach: lead };
    for (const [n, state] of states.entries()) {
      const next = echo.update(view, state, cols, 0);
      view = next.view;
      await t.put(next.echo);
      const where = what + ", step " + (n + 1);
      assert.deepEqual(logicalLines(t),
                       ["story", (PROMPT + visible(state.text)).trimEnd()],
                       where);
      const caret = PROMPT.length + echo.cellsOf(state.text.slice(0,
                                                                  state.caret));
      // At the very end of a full row the cursor waits in its last column.
      const at = cursorCell(t, start);
      assert.ok(at === caret || (caret % cols === 0 && at === caret - 1 &&
                                 state.caret === state.text.length),
                where + ": the cursor is at cell " + at + ", the caret at " +
                caret);
    }
    assert.deepEqual({ ...t.modes, reverseWraparoundMode: false },
                     { ...(await terminal()).modes,
                       reverseWraparoundMode: false }, what + ": a mode set");
  }
});

test("erasing takes back each character as wide as it was drawn",
     async () => {
  const t = await terminal(40, 6);
  const echo = createEcho(widthOn(t));
  const text = "a字\x01";
  await t.put(PROMPT + visible(text) + echo.erasing(text));
  assert.deepEqual(logicalLines(t), [PROMPT.trimEnd()]);
  assert.equal(t.buffer.active.cursorX, PROMPT.length);
});

test("a long line of plain text is measured without a call a character",
     () => {
  let calls = 0;
  const echo = createEcho(() => {
    calls++;
    return 2;
  });
  assert.equal(echo.cellsOf("a".repeat(1e6) + "字" + "\x1b"), 1e6 + 2 + 2);
  assert.equal(calls, 1);
});
