// What a key pressed in the line's field does: a terminal's keys, but for
// those a text field has.
import assert from "node:assert/strict";
import { test } from "node:test";
import { keyAction, reachOf } from "../../web/page/keys.js";
import { keyEvent } from "./headless.mjs";

const key = (/** @type {string} */ name, mods = {}) =>
  keyEvent({ key: name, ...mods });
const ctrl = (/** @type {string} */ name, mods = {}) =>
  key(name, { ctrlKey: true, ...mods });
const NONE = { fieldSelected: false, terminalSelected: false };

test("keys and what they do", () => {
  /**
   * @type {Array<[string, KeyboardEvent, Parameters<typeof keyAction>[1],
   *   ReturnType<typeof keyAction>]>}
   */
  const cases = [
    ["Enter", key("Enter"), NONE, { type: "type", data: "\r" }],
    ["Ctrl+Enter is left alone", ctrl("Enter"), NONE, null],
    ["Ctrl-C with nothing selected", ctrl("c"), NONE,
     { type: "type", data: "\x03" }],
    ["Ctrl-C with the field's text selected copies it (the field's own)",
     ctrl("c"), { ...NONE, fieldSelected: true }, null],
    ["Ctrl+C with the terminal's text selected", ctrl("c"),
     { ...NONE, terminalSelected: true }, { type: "copy", from: "terminal" }],
    ["Cmd+C with the terminal's text selected", key("c", { metaKey: true }),
     { ...NONE, terminalSelected: true }, { type: "copy", from: "terminal" }],
    ["Ctrl+Shift+C, the field's text selected", ctrl("C", { shiftKey: true }),
     { ...NONE, fieldSelected: true }, { type: "copy", from: "field" }],
    ["Ctrl+Shift+C with nothing selected", ctrl("C", { shiftKey: true }),
     NONE, { type: "nothing" }],
    ["Ctrl-D", ctrl("d"), NONE, { type: "type", data: "\x04" }],
    ["Ctrl-U", ctrl("u"), NONE, { type: "type", data: "\x15" }],
    ["Ctrl-\\", ctrl("\\"), NONE, { type: "type", data: "\x1c" }],
    ["select all is the field's", ctrl("a"), NONE, null],
    ["paste is the field's", ctrl("v"), NONE, null],
    ["undo is the field's", ctrl("z"), NONE, null],
    ["Shift+PageUp", key("PageUp", { shiftKey: true }), NONE,
     { type: "scroll", pages: -1 }],
    ["Shift+PageDown", key("PageDown", { shiftKey: true }), NONE,
     { type: "scroll", pages: 1 }],
    ["PageUp alone", key("PageUp"), NONE, null],
    ["an arrow", key("ArrowLeft"), NONE, null],
    ["Tab", key("Tab"), NONE, null],
    ["a letter", key("k"), NONE, null],
    ["Alt+letter", ctrl("d", { altKey: true }), NONE, null],
    ["composing", key("Enter", { isComposing: true }), NONE, null],
    ["an Android keyboard's key", key("Unidentified", { keyCode: 229 }), NONE,
     null],
  ];
  for (const [what, event, state, action] of cases) {
    assert.deepEqual(keyAction(event, state), action, what);
  }
});

test("where a key takes the caret along a long line", () => {
  const meta = (/** @type {string} */ name) => key(name, { metaKey: true });
  /** @type {Array<[string, any, string | null]>} */
  const cases = [
    ["ArrowLeft", key("ArrowLeft"), "back"],
    ["Ctrl+ArrowLeft, a word back", ctrl("ArrowLeft"), "back"],
    ["Shift+ArrowLeft, selecting", key("ArrowLeft", { shiftKey: true }),
     "back"],
    ["ArrowUp", key("ArrowUp"), "back"],
    ["PageUp", key("PageUp"), "back"],
    ["Shift+PageUp scrolls the story", key("PageUp", { shiftKey: true }),
     null],
    ["ArrowRight", key("ArrowRight"), "forward"],
    ["Delete", key("Delete"), "forward"],
    ["ArrowDown", key("ArrowDown"), "forward"],
    ["Shift+PageDown scrolls the story", key("PageDown", { shiftKey: true }),
     null],
    ["Home", key("Home"), "start"],
    ["Ctrl+Home", ctrl("Home"), "start"],
    ["Cmd+ArrowLeft", meta("ArrowLeft"), "start"],
    ["Cmd+ArrowUp", meta("ArrowUp"), "start"],
    ["End", key("End"), "end"],
    ["Cmd+ArrowRight", meta("ArrowRight"), "end"],
    ["Ctrl+A", ctrl("a"), "all"],
    ["Cmd+A", meta("a"), "all"],
    ["Ctrl+Shift+A is not select all", ctrl("A", { shiftKey: true }), null],
    ["a letter", key("a"), null],
    ["Backspace", key("Backspace"), null],
    ["an arrow while composing", key("ArrowLeft", { isComposing: true }),
     null],
  ];
  for (const [what, event, want] of cases) {
    assert.equal(reachOf(event), want, what);
  }
});
