// The game's output shown a piece per task: in order and whole, however it
// is cut, and nothing once stopped.
import assert from "node:assert/strict";
import { test } from "node:test";
import { PIECE, createOutput } from "../../web/page/output.js";

const encoder = new TextEncoder();

/**
 * Pushes each of WRITES (strings, written as UTF-8) at once; resolves to
 * the texts shown, in order, and the most bytes shown at a time, once all
 * is shown.
 * @param {string[]} writes
 */
function shown(...writes) {
  return new Promise((resolve) => {
    /**
     * @type {string[]}
     */
    const texts = [];
    const output = createOutput((text) => texts.push(text),
                                () => resolve({ texts, most: output.most() }));
    for (const text of writes) output.push(encoder.encode(text));
  });
}

test("output is shown whole and in order, a piece at a time", async () => {
  const long = "n".repeat(3 * PIECE + 5);
  /** @type {Array<[string, string[], number]>} */
  const cases = [
    ["a short write", ["Thanks for playing: Sam\n"], 1],
    ["one long write", [long], 4],
    ["writes that come while a long one is shown, shown together",
     [long, "a", "b\n"], 4],
    ["a thousand short writes behind a long one",
     [long, ...Array(1000).fill("ab\n")], 4],
    // A character of 4 bytes and one of 3, cut by the pieces' edges.
    ["characters cut where a piece ends", ["a".repeat(PIECE - 2) +
      "\u{1f600}" + "b".repeat(PIECE - 1) + "€z"], 3],
  ];
  for (const [what, writes, pieces] of cases) {
    const { texts, most } = await shown(...writes);
    assert.equal(texts.join(""), writes.join(""), what);
    assert.equal(texts.length, pieces, what + ": pieces shown");
    assert.ok(most <= PIECE, what + ": " + most + " bytes in one task");
  }
});

test("what a run writes is shown together, in the task that writes it",
     async () => {
  /** @type {string[]} */
  const texts = [];
  const output = createOutput((text) => texts.push(text), () => {});
  const run = ["Vask's HP is: 5\n", "BadDude's HP is: 5\n", "do nothing: "];
  for (const text of run) output.push(encoder.encode(text));
  assert.equal(output.busy(), true);
  // The run is over: a microtask later, not a task.
  await null;
  assert.deepEqual(texts, [run.join("")]);
  assert.equal(output.busy(), false);
});

test("once stopped, nothing more is shown", async () => {
  /** @type {string[]} */
  const texts = [];
  let idle = false;
  const output = createOutput((text) => texts.push(text), () => {
    idle = true;
  });
  output.push(encoder.encode("x".repeat(2 * PIECE)));
  await null;
  output.stop();
  output.push(encoder.encode("after"));
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.deepEqual(texts, ["x".repeat(PIECE)]);
  assert.equal(output.busy(), false);
  assert.equal(idle, false);
});

test("stopped while a piece is shown, nothing more is shown", async () => {
  const texts = [];
  let idle = false;
  const output = createOutput((text) => {
    texts.push(text);
    if (texts.length === 2) output.stop();
  }, () => {
    idle = true;
  });
  output.push(encoder.encode("x".repeat(3 * PIECE)));
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(texts.length, 2);
  assert.equal(idle, false);
});
