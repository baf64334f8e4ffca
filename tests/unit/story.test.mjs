// The story saved as a text file: the terminal's lines whole, as drawn.
import assert from "node:assert/strict";
import { test } from "node:test";
import { storyName, storyText } from "../../web/page/story.js";
import { visible } from "../../web/page/visible.js";
import { terminal } from "./headless.mjs";

const PROMPT = "You can type 1 to kick the guys dick or type 2 to do nothing: ";

test("lines the terminal wrapped are saved whole, as drawn", async () => {
  const t = await terminal(43, 5);
  const story = "Vask's HP is: 10\n" + PROMPT + "2\n\nHappy Birthday Vask\n" +
    "Thanks for playing: " + visible("\x1b[?1049h\x9b2J") + "\n";
  await t.put(story);
  assert.equal(storyText(t.buffer.active), story);
  assert.ok(!/[\x00-\x09\x0b-\x1f\x7f-\x9f]/.test(storyText(t.buffer.active)));
});

test("trailing spaces and the empty rows at the end are left out",
     async () => {
  const t = await terminal(20, 8);
  await t.put("one   \n\ntwo\b\b\b   \b\b\bthree\n\n\n");
  assert.equal(storyText(t.buffer.active), "one\n\nthree\n");
});

test("the file is named after the game and the day", () => {
  assert.equal(storyName(new Date(2026, 11, 24, 23, 59)),
               "vask-rpg-story-2026-12-24.txt");
  assert.equal(storyName(new Date(2027, 0, 5)),
               "vask-rpg-story-2027-01-05.txt");
});
