// The parts of a line too long for its field (line.js) that are not in the
// field: the part ahead of it and, once the field has moved back along the
// line, the part after it. Each is kept in pieces as text, with the cells
// it is drawn in (so that moving the field a long way costs no count of
// megabytes) and, ahead, the bytes handed to the game, encoded as they
// leave the field, so that Enter on a line of megabytes encodes only what
// the field holds and what has moved since. cellsOf(text) counts cells.
const encoder = new TextEncoder();

// A piece of a part: its text, its cells, and its bytes (null until
// needed).
/**
 * @typedef {{ text: string, cells: number, bytes: Uint8Array | null }} Piece
 */

/**
 * Whether cutting TEXT at AT would split a surrogate pair.
 * @param {string} text
 * @param {number} at
 */
export function splits(text, at) {
  return at > 0 && at < text.length &&
    (text.charCodeAt(at) & 0xfc00) === 0xdc00;
}

/**
 * The visible end of TEXT that takes at most CELLS cells, from its end, and
 * the cells it takes.
 * @param {string} text
 * @param {number} cells
 * @param {(text: string) => number} cellsOf
 */
function lastCells(text, cells, cellsOf) {
  let at = text.length;
  let taken = 0;
  while (at > 0) {
    const size = at > 1 && splits(text, at - 1) ? 2 : 1;
    const more = cellsOf(text.slice(at - size, at));
    if (taken + more > cells) break;
    taken += more;
    at -= size;
  }
  return { text: text.slice(at), cells: taken };
}

/**
 * Puts a piece of TEXT (of CELLS cells) at the end of LIST, or its start,
 * encoded now or once needed.
 * @param {Piece[]} list
 * @param {string} text
 * @param {number} cells
 * @param {boolean} atEnd
 * @param {boolean} encodeNow
 */
function add(list, text, cells, atEnd, encodeNow) {
  if (!text) return;
  const piece = { text, cells,
                  bytes: encodeNow ? encoder.encode(text) : null };
  if (atEnd) list.push(piece);
  else list.unshift(piece);
}

/**
 * Takes about N characters (all: Infinity) from the end (or the start) of
 * LIST; returns {text, cells}.
 * @param {Piece[]} list
 * @param {number} n
 * @param {boolean} fromEnd
 * @param {(text: string) => number} cellsOf
 * @returns {Measured}
 */
function take(list, n, fromEnd, cellsOf) {
  let text = "";
  let cells = 0;
  while (list.length && text.length < n) {
    const piece = fromEnd ? list[list.length - 1] : list[0];
    const want = n - text.length;
    let cut = fromEnd ? Math.max(0, piece.text.length - want)
      : Math.min(piece.text.length, want);
    if (splits(piece.text, cut)) cut += fromEnd ? -1 : 1;
    const whole = fromEnd ? cut === 0 : cut === piece.text.length;
    const part = fromEnd ? piece.text.slice(cut) : piece.text.slice(0, cut);
    const partCells = whole ? piece.cells : cellsOf(part);
    if (whole) {
      if (fromEnd) list.pop();
      else list.shift();
    } else {
      piece.text = fromEnd ? piece.text.slice(0, cut) : piece.text.slice(cut);
      piece.cells -= partCells;
      piece.bytes = null;
    }
    text = fromEnd ? part + text : text + part;
    cells += partCells;
  }
  return { text, cells };
}

/**
 * The end of LIST that takes at most CELLS cells: only its last pieces are
 * looked at.
 * @param {Piece[]} list
 * @param {number} cells
 * @param {(text: string) => number} cellsOf
 */
function lastOf(list, cells, cellsOf) {
  let text = "";
  for (let n = list.length - 1; n >= 0 && cells > 0; n--) {
    const whole = list[n].text;
    let from = Math.max(0, whole.length - cells);
    if (splits(whole, from)) from++;
    const part = whole.slice(from);
    text = part + text;
    if (from > 0 || cellsOf(text) >= cells) break;
  }
  return lastCells(text, cells, cellsOf);
}

/**
 * The first LIMIT characters of LIST.
 * @param {Piece[]} list
 * @param {number} limit
 */
function first(list, limit) {
  let text = "";
  for (const piece of list) {
    if (text.length >= limit) break;
    text += piece.text.slice(0, limit - text.length);
  }
  return text;
}

/**
 * SIZES brought up to the parts AHEAD and AFTER: their characters and
 * cells.
 * @param {Sizes} sizes
 * @param {Piece[]} ahead
 * @param {Piece[]} after
 */
function measure(sizes, ahead, after) {
  const sum = (/** @type {Piece[]} */ list,
    /** @type {(piece: Piece) => number} */ of) =>
    list.reduce((total, p) => total + of(p), 0);
  sizes.ahead = sum(ahead, (p) => p.text.length);
  sizes.after = sum(after, (p) => p.text.length);
  sizes.aheadCells = sum(ahead, (p) => p.cells);
  sizes.afterCells = sum(after, (p) => p.cells);
}

/**
 * The parts beyond the field of a line whose text takes cellsOf(text).
 * @param {(text: string) => number} cellsOf
 */
export function createBeyond(cellsOf) {
  // In the line's order.
  /** @type {Piece[]} */
  let ahead = [];
  /** @type {Piece[]} */
  let after = [];
  const sizes = { ahead: 0, after: 0, aheadCells: 0, afterCells: 0 };
  const count = () => measure(sizes, ahead, after);
  return {
    sizes,
    cellsOf,
    // Whether the line goes on beyond the field at all.
    long: () => ahead.length > 0 || after.length > 0,
    /**
     * TEXT (of CELLS cells) joins the end of the part ahead (encoded now,
     * unless LATER), or the start of the part after.
     * @param {string} text
     * @param {number} cells
     */
    addAhead(text, cells, later = false) {
      add(ahead, text, cells, true, !later);
      count();
    },
    /**
     * @param {string} text
     * @param {number} cells
     */
    addAfter(text, cells) {
      add(after, text, cells, false, false);
      count();
    },
    /**
     * About N characters off the end of the part ahead, or the start of the
     * part after: {text, cells}.
     * @param {number} n
     */
    takeAhead(n) {
      const got = take(ahead, n, true, cellsOf);
      count();
      return got;
    },
    /**
     * @param {number} n
     */
    takeAfter(n) {
      const got = take(after, n, false, cellsOf);
      count();
      return got;
    },
    // The visible ends of the part ahead and the part after that take at
    // most CELLS cells: {text, cells}.
    lastAhead: (/** @type {number} */ cells) => lastOf(ahead, cells, cellsOf),
    lastAfter: (/** @type {number} */ cells) => lastOf(after, cells, cellsOf),
    clear() {
      ahead = [];
      after = [];
      count();
    },
    /**
     * All of the part "ahead" or "after" goes.
     * @param {"ahead" | "after"} part
     */
    drop(part) {
      if (part === "ahead") ahead = [];
      else after = [];
      count();
    },
    /**
     * The whole line, the field holding TEXT, and END, as bytes in parts:
     * each piece ahead as it was encoded, then the rest as one.
     * @param {string} text
     * @param {string} end
     */
    bytesAround: (text, end) => ahead.map((p) =>
      (p.bytes ??= encoder.encode(p.text))).concat([encoder.encode(
      text + after.map((p) => p.text).join("") + end)]),
    /**
     * The first LIMIT characters of the whole line, the field holding TEXT.
     * @param {string} text
     * @param {number} limit
     */
    around: (text, limit) => (first(ahead, limit) + text +
                              first(after, limit)).slice(0, limit),
    /**
     * What is selected of the line: TEXT of the field's, and the parts
     * beyond it that the selection goes on over (WIDE).
     * @param {string} text
     * @param {Wide | null} wide
     */
    selectedAround: (text, wide) => (wide?.ahead ? first(ahead, Infinity)
      : "") + text + (wide?.after ? first(after, Infinity) : ""),
  };
}
