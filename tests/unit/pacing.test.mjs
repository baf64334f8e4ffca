// Typed or pasted text taken a slice per task: in order, line ends as
// Enter's CR, and never a slice ending between the halves of a CR LF or of
// a surrogate pair.
import assert from "node:assert/strict";
import { test } from "node:test";
import { SLICE, createPacing } from "../../web/page/pacing.js";

// What PUSHES, pushed at once, are taken as: the slices, once all is
// taken.
function taken(...pushes) {
  return new Promise((resolve) => {
    const slices = [];
    const pacing = createPacing((data) => {
      slices.push(data);
      return true;
    }, () => resolve(slices));
    for (const data of pushes) pacing.push(data);
  });
}

test("line ends are taken as Enter's CR, one each, across slices", async () => {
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
