// Typed or pasted text taken a slice per task: in order, line ends as
// Enter's CR, never a slice ending between the halves of a CR LF or of a
// surrogate pair, and text told apart from keys all the way.
import assert from "node:assert/strict";
import { test } from "node:test";
import { SLICE, createPacing } from "../../web/page/pacing.js";

/**
 * What PUSHES, given at once as text, are taken as: the slices, once all
 * is taken.
 * @param {string[]} pushes
 */
function taken(...pushes) {
  return new Promise((resolve) => {
    /**
     * @type {string[]}
     */
    const slices = [];
    const pacing = createPacing((data) => {
      slices.push(data);
      return true;
    }, () => resolve(slices));
    for (const data of pushes) pacing.text(data);
  });
}

test("keys and text keep their order and their kind, slice by slice",
     async () => {
  /** @type {Array<[boolean, number]>} */
  const seen = [];
  await new Promise((resolve) => {
    const pacing = createPacing((data, asText) => {
      seen.push([asText, data.length]);
      return true;
    }, () => resolve(undefined));
    pacing.text("t".repeat(SLICE + 5));
    pacing.keys("\x15");
    pacing.text("\x03");
  });
  assert.deepEqual(seen, [[true, SLICE], [true, 5], [false, 1], [true, 1]]);
});

test("line ends are taken as Enter's CR, one each, across slices", async () => {
  /** @type {Array<[string, string[], string]>} */
  const cases = [
    ["LF and CR LF", ["1\n2\r\nSam\r"], "1\r2\rSam\r"],
    ["a CR LF where a slice ends", ["a".repeat(SLICE - 1) + "\r\nb"],
     "a".repeat(SLICE - 1) + "\rb"],
    ["a surrogate pair where a slice ends", ["a".repeat(SLICE - 1) +
      "\u{1f600}b"], "a".repeat(SLICE - 1) + "\u{1f600}b"],
    ["a CR and a LF typed apart are two", ["x\r", "\ny"], "x\r\ry"],
  ];
  for (const [what, pushes, want] of cases) {
    const slices = await taken(...pushes);
    assert.equal(slices.join(""), want, what);
    for (const slice of slices) {
      assert.ok(slice.length <= SLICE + 1, what + ": a slice of " +
                slice.length);
      assert.ok(!/[\ud800-\udbff]$/.test(slice), what + ": a pair split");
    }
  }
});
