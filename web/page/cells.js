// The cells text takes on the terminal, a grapheme at a time, as xterm.js
// draws it: a family joined by ZWJ, a flag, a letter and its marks each in
// the cells of one character, a control character as its visible form.
// widthOf(ch) is the cells the terminal gives a printable character.
import { isControl, visible } from "./visible.js";

// A run of printable ASCII, a cell a character: counted whole, so that a
// name of megabytes written back costs a scan, not a call a character.
const ASCII = /[\x20-\x7e]+/y;
// What follows a letter up to the next printable ASCII one: graphemes,
// which may have begun with that letter (an e and its combining accent).
const OTHERS = /[^\x20-\x7e]*/y;
// The terminal draws a grapheme (a family joined by ZWJ, a flag, a letter
// and its marks) in the cells of one character.
const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });

/**
 * The graphemes of TEXT, in order.
 * @param {string} text
 */
export function* graphemesOf(text) {
  for (const { segment } of graphemes.segment(text)) yield segment;
}

/**
 * The cells TEXT takes as echoed.
 * @param {string} text
 * @param {(ch: string) => number} widthOf
 */
export function textCells(text, widthOf) {
  let cells = 0;
  for (let at = 0; at < text.length;) {
    ASCII.lastIndex = at;
    if (ASCII.test(text)) {
      // The run's last letter may begin a grapheme with what follows.
      const end = ASCII.lastIndex - (ASCII.lastIndex < text.length ? 1 : 0);
      if (end > at) {
        cells += end - at;
        at = end;
        continue;
      }
    }
    OTHERS.lastIndex = at + 1;
    OTHERS.test(text);
    for (const grapheme of graphemesOf(text.slice(at, OTHERS.lastIndex))) {
      cells += isControl(grapheme) ? visible(grapheme).length
        : grapheme.length === 1 && grapheme >= " " && grapheme <= "~" ? 1
          : widthOf(visible(grapheme));
    }
    at = OTHERS.lastIndex;
  }
  return cells;
}

/**
 * Where the grapheme of TEXT that holds AT begins: AT itself where one
 * begins there. (Looked for near AT: a grapheme is a few characters.)
 * @param {string} text
 * @param {number} at
 */
export function graphemeStart(text, at) {
  if (at <= 0 || at >= text.length) return at;
  const from = Math.max(0, at - 64);
  const near = graphemes.segment(text.slice(from, at + 64));
  return from + (near.containing(at - from)?.index ?? at - from);
}

/**
 * The first character of TEXT from INDEX on (which starts at cell POS)
 * that starts at or past cell TOP: [its index, its cell]. cellsOf(text)
 * counts cells.
 * @param {string} text
 * @param {number} index
 * @param {number} pos
 * @param {number} top
 * @param {(text: string) => number} cellsOf
 * @returns {[number, number]}
 */
export function firstFrom(text, index, pos, top, cellsOf) {
  while (pos < top && index < text.length) {
    const ch = String.fromCodePoint(text.codePointAt(index) ?? 0);
    pos += cellsOf(ch);
    index += ch.length;
  }
  return [index, pos];
}
