// Typed input waiting to be read, in time linear in its bytes however it
// was cut into pieces. take() hands over at most one line, as a terminal in
// canonical mode does.

// Input is kept in blocks of this size; a piece smaller than SMALL is
// copied into one, so a paste handed over a few bytes at a time costs its
// bytes and not an object per piece.
export const BLOCK = 65536;
export const SMALL = 16384;
const NEWLINE = 10;

/** @typedef {{ bytes: Uint8Array, start: number, end: number }} Entry */

export function createInputQueue() {
  // Unread bytes are entry.bytes[entry.start, entry.end); those read, null.
  /** @type {Array<Entry | null>} */
  const entries = [];
  let head = 0;
  // The last block, while small pieces still fit in it.
  /** @type {Entry | null} */
  let open = null;
  let waiting = 0;
  // The work done so far: bytes copied, and entries moved by compaction.
  const work = { copied: 0, moved: 0 };

  return {
    work,
    /**
     * @param {Uint8Array} data
     */
    push(data) {
      waiting += data.length;
      if (data.length >= SMALL) {
        entries.push({ bytes: data, start: 0, end: data.length });
        open = null;
        return;
      }
      if (!open || open.bytes.length - open.end < data.length) {
        open = { bytes: new Uint8Array(BLOCK), start: 0, end: 0 };
        entries.push(open);
      }
      open.bytes.set(data, open.end);
      open.end += data.length;
      work.copied += data.length;
    },
    size: () => waiting,
    /**
     * Copies into TARGET up to and including the first line end; returns
     * the count and whether a line ended.
     * @param {Uint8Array} target
     * @returns {[number, boolean]}
     */
    take(target) {
      let count = 0;
      let lineEnded = false;
      while (!lineEnded && count < target.length && head < entries.length) {
        const entry = /** @type {Entry} */ (entries[head]);
        const room = Math.min(target.length - count, entry.end - entry.start);
        const part = entry.bytes.subarray(entry.start, entry.start + room);
        const newline = part.indexOf(NEWLINE);
        const length = newline < 0 ? room : newline + 1;
        target.set(part.subarray(0, length), count);
        work.copied += length;
        count += length;
        entry.start += length;
        lineEnded = newline >= 0;
        if (entry.start === entry.end) {
          if (entry === open) open = null;
          entries[head++] = null;
        }
      }
      // Drop what has been read now and then, never per read.
      if (head >= 1024 && head * 2 >= entries.length) {
        work.moved += entries.length - head;
        entries.splice(0, head);
        head = 0;
      }
      waiting -= count;
      return [count, lineEnded];
    },
  };
}
