// Every use of xterm.js's private insides, in one place: xterm.js 5.5 has
// no public way to do these. Each stands in for a public call it lacks;
// missing() names those an upgrade has taken away (a test asks it).

// The cells CH takes: stands in for a public string width.
export function cellWidth(terminal, ch) {
  return terminal._core.unicodeService.getStringCellWidth(ch);
}

// Shows the cursor: xterm.js draws it only once its own input has had the
// focus, which on this page it never has. Stands in for a public "cursor
// ready".
export function showCursor(terminal) {
  terminal._core._showCursor();
}

// The box a character is drawn in, in CSS pixels, at the current font:
// stands in for public cell dimensions.
export function cellSize(terminal) {
  const { width, height } = terminal._core._renderService.dimensions.css.cell;
  return { width, height };
}

// The names of the insides above that TERMINAL (an opened one) lacks.
export function missing(terminal) {
  const core = terminal._core;
  const checks = {
    "_core.unicodeService.getStringCellWidth":
      typeof core?.unicodeService?.getStringCellWidth === "function",
    "_core._showCursor": typeof core?._showCursor === "function",
    "_core._renderService.dimensions.css.cell":
      typeof core?._renderService?.dimensions?.css?.cell?.width === "number",
  };
  return Object.keys(checks).filter((name) => !checks[name]);
}
