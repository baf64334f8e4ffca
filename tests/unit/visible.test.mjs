// What the page draws of text from outside (a name written back, a line
// typed): every control character visible, nothing of it obeyed.
import assert from "node:assert/strict";
import { test } from "node:test";
import { visible, visibleForm } from "../../web/page/visible.js";
import { logicalLines, terminal } from "./headless.mjs";

test("each control character has one visible form", () => {
  const forms = [
    ["\x00", "^@"], ["\x07", "^G"], ["\t", "^I"], ["\r", "^M"],
    ["\x1b", "^["], ["\x1f", "^_"], ["\x7f", "^?"], ["\x80", "M-^@"],
    ["\x9b", "M-^["], ["\x9d", "M-^]"], ["\x9f", "M-^_"],
  ];
  for (const [ch, form] of forms) {
    assert.equal(visibleForm(ch), form, JSON.stringify(ch));
    assert.equal(visible("a" + ch + "b"), "a" + form + "b");
  }
});

test("line ends and printable text are left as they are", () => {
  const text = "Thanks for playing: Sam\nVask 字 ü \u00a0 \u{1f600}\n";
  assert.equal(visible(text), text);
});

test("a lone surrogate is drawn as the U+FFFD the game is given", () => {
  const encoded = (/** @type {string} */ text) =>
    new TextDecoder().decode(
    new TextEncoder().encode(text));
  for (const text of ["S\ud800am", "\udc00", "x\ud83d", "\udc00\ud800",
                      "ok \u{1f600} \ud83d"]) {
    assert.equal(visible(text), encoded(text), JSON.stringify(text));
  }
});

// Names a player could type or paste, written back by the game.
const HOSTILE = {
  "repeat the last character": "A\x1b[2147483647b",
  "full reset": "\x1bc",
  "the other screen": "\x1b[?1049h",
  "mouse reports": "\x1b[?1000h\x1b[?1006h",
  "insert mode": "\x1b[4h",
  "bracketed paste": "\x1b[?2004h",
  "hidden cursor": "\x1b[?25l",
  "window title": "\x1b]2;owned\x07",
  "a link": "\x1b]8;;https://example.org/\x07click\x1b]8;;\x07",
  "cursor up and erase": "\x1b[5A\x1b[2K\x1b[1;1H\x1b[J",
  "C1 CSI": "\x9b?1049h",
  "C1 OSC": "\x9d2;owned\x9c",
  "C1 reset by ESC": "\x1b\\\x1bP+q\x1b\\",
  "backspace and carriage return": "\b\b\b\rXXXX",
  "application keys": "\x1b[?1h\x1b=",
};

test("a hostile name changes nothing of the terminal but the text", async () => {
  for (const [what, name] of Object.entries(HOSTILE)) {
    const t = await terminal(80, 10);
    const before = { ...t.modes };
    let title = null;
    t.onTitleChange((changed) => { title = changed; });
    await t.put("story line\nThanks for playing: " + visible(name) + "\n");
    assert.deepEqual({ ...t.modes }, before, what + ": a mode changed");
    assert.equal(t.buffer.active.type, "normal", what + ": other screen");
    assert.equal(title, null, what + ": a title was set");
    assert.deepEqual(logicalLines(t),
                     ["story line", "Thanks for playing: " + visible(name)],
                     what + ": the story was rewritten");
  }
});

test("a huge repeat count costs nothing", async () => {
  const t = await terminal(80, 10);
  const started = Date.now();
  await t.put(visible("A\x1b[2147483647b"));
  assert.ok(Date.now() - started < 1000, "the write took long");
  assert.equal(t.buffer.active.length, 10);
});
