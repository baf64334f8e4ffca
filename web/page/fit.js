// The terminal takes the room it has, as a terminal window does: at most 80
// columns, at a font of 14 to 16 px, and the rows that fill the visible
// height (the visual viewport, so an on-screen keyboard keeps the prompt in
// view) beside the room for the controls below it. SCREEN is the
// terminal's clipping box, CONTROLS the row below it.
import { cellSize, viewportOf } from "./xterm-insides.js";

// Room kept around the terminal for its focus ring, as page.css draws it.
export function ringRoom() {
  return parseFloat(getComputedStyle(document.documentElement)
    .getPropertyValue("--ring-room"));
}

// The font the fit will most likely give a terminal of the font FAMILY in
// this window, before the terminal has measured its cells (so that it
// measures them once): the font's advance on a canvas, which needs no
// layout, against the window's width. Where the guess is off, the fit
// mends it.
export function likelyFontSize(family) {
  const context = document.createElement("canvas").getContext("2d");
  if (!context) return 16;
  context.font = "16px " + family;
  const advance = context.measureText("W").width;
  return Math.max(14, Math.min(16, Math.floor(16 * window.innerWidth /
                                              (80 * advance))));
}

export function fitTerminal(terminal, screen, controls) {
  // The box xterm.js draws a character in at SIZE px; a size it does not
  // have is scaled from the one it has, so that fitting changes the font
  // only when the size it needs changes.
  function cell(size) {
    const { width, height } = cellSize(terminal);
    const scale = size / terminal.options.fontSize;
    return { width: width * scale, height: height * scale };
  }

  function fit() {
    const ring = ringRoom();
    // The terminal's scroll bar, where it takes room (not where it
    // overlays, as on phones), goes beside the columns, not over them.
    const viewport = viewportOf(terminal);
    const gutter = viewport.offsetWidth - viewport.clientWidth;
    if ((parseFloat(terminal.element.style.paddingRight) || 0) !== gutter) {
      terminal.element.style.paddingRight = gutter + "px";
    }
    const room = screen.clientWidth - 2 * ring - gutter;
    const size = Math.max(14, Math.min(16, Math.floor(16 * room /
                                                      (80 * cell(16).width))));
    if (size !== terminal.options.fontSize) {
      terminal.options.fontSize = size;
    }
    const { width, height } = cell(size);
    const view = window.visualViewport;
    const row = getComputedStyle(controls);
    const below = parseFloat(row.marginTop) + controls.offsetHeight +
      parseFloat(row.marginBottom) +
      parseFloat(getComputedStyle(controls.parentElement).paddingBottom);
    const tall = (view ? view.height : window.innerHeight) -
      (screen.getBoundingClientRect().top + window.scrollY) - 2 * ring -
      below;
    const cols = Math.max(20, Math.min(80, Math.floor(room / width)));
    // A pinch-zoom shrinks the visual viewport as a keyboard does, but
    // only magnifies the page: the rows stay, and the zoomed person pans.
    const zoomed = view && view.scale > 1.001;
    const rows = zoomed ? terminal.rows
      : Math.max(5, Math.floor(tall / height));
    if (cols !== terminal.cols || rows !== terminal.rows) {
      terminal.resize(cols, rows);
    }
  }

  window.addEventListener("resize", fit);
  window.visualViewport?.addEventListener("resize", fit);
  fit();
  return { cell };
}
