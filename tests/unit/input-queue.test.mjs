// Typed input waiting to be read: one line a read, in work linear in its
// bytes however it was cut.
import assert from "node:assert/strict";
import { test } from "node:test";
import { BLOCK, createInputQueue } from "../../web/host/input-queue.js";

const bytes = (/** @type {string} */ text) => new TextEncoder().encode(text);
const text = (/** @type {Uint8Array} */ data) =>
  new TextDecoder().decode(data);

test("a read takes at most one line", () => {
  const queue = createInputQueue();
  queue.push(bytes("1 1\n2\nSa"));
  queue.push(bytes("m\n"));
  const reads = [];
  const target = new Uint8Array(64);
  while (queue.size()) {
    const [count, lineEnded] = queue.take(target);
    reads.push([text(target.subarray(0, count)), lineEnded]);
  }
  assert.deepEqual(reads, [["1 1\n", true], ["2\n", true], ["Sam\n", true]]);
});

test("a read as big as its room stops there, without a line end", () => {
  const queue = createInputQueue();
  queue.push(bytes("abcdef"));
  const target = new Uint8Array(4);
  assert.deepEqual(queue.take(target), [4, false]);
  assert.equal(text(target), "abcd");
  assert.equal(queue.size(), 2);
});

test("input in one-byte pieces costs its bytes, not a copy a piece", () => {
  const queue = createInputQueue();
  const size = 3 * BLOCK;
  for (let n = 0; n < size; n++) queue.push(bytes(n % 100 === 99 ? "\n" : "x"));
  const target = new Uint8Array(4096);
  let read = 0;
  while (queue.size()) read += queue.take(target)[0];
  assert.equal(read, size);
  assert.ok(queue.work.copied <= 2 * size, "copied " + queue.work.copied);
});
