// Every use of xterm.js's private insides, in one place, for the page and
// its tests alike: xterm.js 6 has no public way to do these. Each stands
// in for a public call it lacks; missing() names those an upgrade has
// taken away (a test asks it).

/**
 * The insides used below, as this xterm.js has them (missing() checks
 * them against the terminal).
 * @typedef {{
 *   unicodeService: { getStringCellWidth: (text: string) => number },
 *   _showCursor: () => void,
 *   _renderService: { dimensions: { css: { cell: { width: number,
 *     height: number } } }, _needsSelectionRefresh: boolean },
 *   _writeBuffer: { handleUserInput: () => void } }} Core
 */

/**
 * TERMINAL's insides.
 * @param {Terminal} terminal
 * @returns {Core}
 */
const coreOf = (terminal) =>
  /** @type {{ _core: Core }} */ (/** @type {unknown} */ (terminal))._core;

/**
 * TERMINAL's element: it has one once opened, as the page's has.
 * @param {Terminal} terminal
 */
export const elementOf = (terminal) =>
  /** @type {HTMLElement} */ (terminal.element);

// The parts of the DOM renderer's drawing that the page and its tests look
// at, by their class names: the scrolling box, the box the terminal's
// background is drawn on, the drawn screen, its rows (a div each), the
// cursor's cell, the selection's layer, and where the widths of letters
// are measured. Stand in for public ways to find what is drawn where.
export const DOM = {
  viewport: ".xterm-viewport",
  background: ".xterm-scrollable-element",
  scrollBar: ".xterm-scrollable-element > .scrollbar.vertical",
  screen: ".xterm-screen",
  rows: ".xterm-rows",
  cursor: ".xterm-cursor",
  selection: ".xterm-selection",
  measures: ".xterm-width-cache-measure-container",
};

/**
 * The cells CH takes: stands in for a public string width.
 * @param {Terminal} terminal
 * @param {string} ch
 */
export function cellWidth(terminal, ch) {
  return coreOf(terminal).unicodeService.getStringCellWidth(ch);
}

/**
 * Shows the cursor: xterm.js draws it only once its own input has had the
 * focus, which on this page it never has. Stands in for a public "cursor
 * ready".
 * @param {Terminal} terminal
 */
export function showCursor(terminal) {
  coreOf(terminal)._showCursor();
}

/**
 * The box a character is drawn in, in CSS pixels, at the current font:
 * stands in for public cell dimensions.
 * @param {Terminal} terminal
 */
export function cellSize(terminal) {
  const { width, height } = coreOf(terminal)._renderService.dimensions.css
    .cell;
  return { width, height };
}

/**
 * Has the next write parsed at once, in this task, as xterm.js parses the
 * answer to its own input, rather than in a later one (a frame late). It
 * is a public call (input, as if the user had typed nothing, with the
 * terminal's stdin on and nothing listening to it); that it makes the next
 * write synchronous is xterm.js's inside (its write buffer's
 * handleUserInput). Stands in for a public "this write answers a key".
 * @param {Terminal} terminal
 */
export function parseNextWriteAtOnce(terminal) {
  terminal.input("", true);
}

/**
 * Spares TERMINAL, just opened, drawing all its rows twice in its first
 * frame: xterm.js draws a new renderer's selection there, every row anew,
 * and a new terminal has none. (That frame holds the opening here, 10 ms
 * of it at CPU x4.) Stands in for a public "nothing selected yet".
 * @param {Terminal} terminal
 */
export function noFirstSelectionDraw(terminal) {
  coreOf(terminal)._renderService._needsSelectionRefresh = false;
}

/**
 * The scrolling box of TERMINAL (an opened one).
 * @param {Terminal} terminal
 */
export const viewportOf = (terminal) => /** @type {HTMLElement} */ (
  elementOf(terminal).querySelector(DOM.viewport));

/**
 * The room TERMINAL's own scroll bar takes beside its columns, in CSS
 * pixels (none where it is not drawn). Stands in for a public size.
 * @param {Terminal} terminal
 */
export function scrollBarRoom(terminal) {
  const bar = elementOf(terminal).querySelector(DOM.scrollBar);
  return bar instanceof HTMLElement &&
    getComputedStyle(bar).display !== "none" ? bar.offsetWidth : 0;
}

/**
 * Keeps TERMINAL's scrolling box out of the Tab order: Chromium and Firefox
 * make a box that scrolls a stop of its own, with no name and none of the
 * terminal's keys (the field has them, Shift+PageUp among them). Stands in
 * for a public option.
 * @param {Terminal} terminal
 */
export function noScrollBoxStop(terminal) {
  viewportOf(terminal).tabIndex = -1;
}

/**
 * Leaves nothing of what TERMINAL measures for a screen reader to find:
 * xterm.js measures a letter's width as 32 of it in a hidden element, and
 * leaves them there, which WebKit gives a reader as the terminal's text
 * ("2222..."). Each is emptied once measured (the width read, and kept).
 * Stands in for a public "measured".
 * @param {Terminal} terminal
 */
export function noMeasuresLeft(terminal) {
  const measures = elementOf(terminal).querySelector(DOM.measures);
  if (!measures) return;
  const empty = () => {
    for (const span of measures.children) {
      if (span.textContent) span.textContent = "";
    }
  };
  new MutationObserver(empty).observe(measures, { childList: true,
                                                  characterData: true,
                                                  subtree: true });
  empty();
}

/**
 * The names of the insides above that TERMINAL (an opened one, its cursor
 * shown) lacks.
 * @param {Terminal} terminal
 */
export function missing(terminal) {
  /** @type {Partial<Core> | undefined} */
  const core = coreOf(terminal);
  const drawn = Object.fromEntries(Object.entries(DOM).map(([name, css]) =>
    ["the DOM's " + css + " (" + name + ")",
     terminal.element?.querySelector(css) !== null]));
  /** @type {Record<string, boolean>} */
  const checks = {
    "_core.unicodeService.getStringCellWidth":
      typeof core?.unicodeService?.getStringCellWidth === "function",
    "_core._showCursor": typeof core?._showCursor === "function",
    "_core._renderService.dimensions.css.cell":
      typeof core?._renderService?.dimensions?.css?.cell?.width === "number",
    "_core._renderService._needsSelectionRefresh":
      typeof core?._renderService?._needsSelectionRefresh === "boolean",
    "_core._writeBuffer.handleUserInput":
      typeof core?._writeBuffer?.handleUserInput === "function",
  };
  Object.assign(checks, drawn);
  return Object.keys(checks).filter((name) => !checks[name]);
}
