// The terminal takes the room it has, as a terminal window does: at most 80
// columns, at a font of 14 to 16 px, and the rows that fill the visible
// height (the visual viewport, so an on-screen keyboard keeps the prompt in
// view) beside the room for the controls below it. SCREEN is the
// terminal's clipping box, CONTROLS the row below it.
import { cellSize, elementOf, scrollBarRoom } from "./xterm-insides.js";

/** @typedef {{ wide: number, tall: number }} Room */
/** @typedef {{ width: number, height: number }} CellBox */

// Room kept around the terminal for its focus ring, as page.css draws it.
function ringRoom() {
  return parseFloat(getComputedStyle(document.documentElement)
    .getPropertyValue("--ring-room"));
}

/**
 * The room the terminal has, in CSS pixels, beside its scroll bar's GUTTER:
 * {wide, tall}.
 * @param {HTMLElement} screen
 * @param {HTMLElement} controls
 * @param {number} gutter
 * @returns {Room}
 */
function roomOf(screen, controls, gutter) {
  const ring = ringRoom();
  const view = window.visualViewport;
  const row = getComputedStyle(controls);
  const below = parseFloat(row.marginTop) + controls.offsetHeight +
    parseFloat(row.marginBottom) +
    parseFloat(getComputedStyle(controls.parentElement ?? controls)
      .paddingBottom);
  return {
    wide: screen.clientWidth - 2 * ring - gutter,
    tall: (view ? view.height : window.innerHeight) -
      (screen.getBoundingClientRect().top + window.scrollY) - 2 * ring -
      below,
  };
}

/**
 * The font for ROOM, where cell(size) is the box of a character at SIZE
 * px.
 * @param {Room} room
 * @param {(size: number) => CellBox} cell
 */
function fontFor(room, cell) {
  return Math.max(14, Math.min(16, Math.floor(16 * room.wide /
                                              (80 * cell(16).width))));
}

/**
 * The columns and rows of boxes BOX that fill ROOM.
 * @param {Room} room
 * @param {CellBox} box
 */
function cellsFor(room, box) {
  return { cols: Math.max(20, Math.min(80, Math.floor(room.wide / box.width))),
           rows: Math.max(5, Math.floor(room.tall / box.height)) };
}

/**
 * The font, columns and rows the fit will most likely give a terminal of
 * the font FAMILY on this page, before it is made: its cells measured on a
 * canvas, which draws nothing, where xterm.js measures them once it has
 * opened. Made at that size, it is measured and drawn once; where the
 * guess is off, the fit mends it.
 * @param {string} family
 * @param {HTMLElement} screen
 * @param {HTMLElement} controls
 */
export function likelySize(family, screen, controls) {
  const context = document.createElement("canvas").getContext("2d");
  if (!context) return { size: 16, cols: 80, rows: 24 };
  const cell = (/** @type {number} */ size) => {
    context.font = size + "px " + family;
    const metrics = context.measureText("W");
    return { width: metrics.width, height: Math.ceil(
      metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) };
  };
  const room = roomOf(screen, controls, 0);
  const size = fontFor(room, cell);
  return { size, ...cellsFor(room, cell(size)) };
}

/**
 * The blank rows under the cursor of TERMINAL, from the bottom up.
 * @param {Terminal} terminal
 */
function blankBelow(terminal) {
  const buffer = terminal.buffer.active;
  let blank = 0;
  while (buffer.cursorY + blank < terminal.rows - 1) {
    const line = buffer.getLine(buffer.baseY + terminal.rows - 1 - blank);
    if (!line || line.isWrapped || line.translateToString(true)) break;
    blank++;
  }
  return blank;
}

/**
 * Brings lines back from the scroll-back over the blank rows a change of
 * width leaves under the cursor: xterm.js re-wraps the rows, and the story
 * it freed them from stays above the screen. A terminal shows its last
 * lines, as xterm.js does after a change of height, which this one is: the
 * blank rows taken away, then given back. Call it once what the terminal
 * was given since the resize (the line drawn anew) is parsed.
 * @param {Terminal} terminal
 */
export function showLastLines(terminal) {
  const blank = blankBelow(terminal);
  if (!blank || terminal.buffer.active.baseY === 0) return;
  const { cols, rows } = terminal;
  terminal.resize(cols, rows - blank);
  terminal.resize(cols, rows);
}

/**
 * Fits TERMINAL to SCREEN, CONTROLS below it, now and on every resize;
 * returns cell(size), the box of a character at SIZE px.
 * @param {Terminal} terminal
 * @param {HTMLElement} screen
 * @param {HTMLElement} controls
 */
export function fitTerminal(terminal, screen, controls) {
  /**
   * The box xterm.js draws a character in at SIZE px; a size it does not
   * have is scaled from the one it has, so that fitting changes the font
   * only when the size it needs changes.
   * @param {number} size
   */
  function cell(size) {
    const { width, height } = cellSize(terminal);
    const scale = size / (terminal.options.fontSize ?? size);
    return { width: width * scale, height: height * scale };
  }

  function fit() {
    // The terminal's scroll bar, where it is drawn (not on phones), goes
    // beside the columns, not over them.
    const gutter = scrollBarRoom(terminal);
    const kept = gutter + "px";
    const { style } = elementOf(terminal);
    if (style.getPropertyValue("--scroll-bar-room") !== kept) {
      style.setProperty("--scroll-bar-room", kept);
    }
    const room = roomOf(screen, controls, gutter);
    const size = fontFor(room, cell);
    if (size !== terminal.options.fontSize) {
      terminal.options.fontSize = size;
    }
    const fitted = cellsFor(room, cell(size));
    // A pinch-zoom shrinks the visual viewport as a keyboard does, but
    // only magnifies the page: the rows stay, and the zoomed person pans.
    const zoomed = window.visualViewport && window.visualViewport.scale > 1.001;
    const rows = zoomed ? terminal.rows : fitted.rows;
    if (fitted.cols !== terminal.cols || rows !== terminal.rows) {
      terminal.resize(fitted.cols, rows);
    }
  }

  window.addEventListener("resize", fit);
  window.visualViewport?.addEventListener("resize", fit);
  fit();
  return { cell };
}
