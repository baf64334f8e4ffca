// What is drawn of the line being typed when something other than the
// field's edits moves it: the game's output written after it, the terminal
// resized under it, Backspace over the part ahead of the field, all of it
// erased by Ctrl-U. line.js calls these; none of them sees the answer
// field. P is the line's parts but the field's.
import { printedTo } from "./echo.js";
import { visible } from "./visible.js";

/** @typedef {Omit<L, "field" | "marked">} P */

/**
 * The game wrote TEXT (as drawn: visible): what is drawn of the line so
 * far stays where it is, the cursor goes to its end, and the output
 * follows; the field's text is drawn anew after it. Returns the echo to
 * write before TEXT.
 * @param {P} p
 * @param {string} text
 */
export function output(p, text) {
  const rest = p.shown.moveToEnd();
  const drawn = visible(p.shown.drawnState().text);
  const newlineAt = text.lastIndexOf("\n");
  if (newlineAt >= 0) {
    const after = text.slice(newlineAt + 1);
    p.shown.outputTo(printedTo(p.echo.cellsOf(after), p.terminal.cols), true);
    p.shown.restart(after);
  } else {
    p.shown.outputTo(printedTo(p.shown.cursor().pos + p.echo.cellsOf(text),
                             p.terminal.cols), false);
    p.shown.restart(drawn + text);
  }
  p.shown.promptIsBefore();
  return rest;
}

/**
 * After a resize, once the terminal has parsed all it was given: draws
 * the whole line anew at the new width, the cursor at the caret (of a
 * line longer than the field, what the screen holds of its end). The
 * terminal keeps the line that holds the cursor as it was, cut off or
 * split at the old width.
 * @param {P} p
 * @param {Shown} state the field's
 */
export function redraw(p, state) {
  if (p.beyond.long()) {
    p.shown.paintEnd(state);
    return;
  }
  if (!p.shown.knowsBefore()) return;
  const buffer = p.terminal.buffer.active;
  const y = buffer.baseY + buffer.cursorY;
  let rows = 0;
  while (rows < y && buffer.getLine(y - rows)?.isWrapped) rows++;
  // A line that began above the screen cannot be reached.
  if (rows > buffer.cursorY) return;
  p.shown.drawAnew((rows > 0 ? "\x1b[" + rows + "A" : "") + "\r\x1b[J",
                 p.shown.drawnState());
}

/**
 * Erases all of the line drawn, the field's text drawn at its end: a line
 * longer than the screen takes the screen's part of it. Returns the cell
 * the cursor is left at.
 * @param {P} p
 */
export function eraseAll(p) {
  const lead = p.shown.lead();
  const { text } = p.shown.drawnState();
  const start = lead - p.sizes.aheadCells;
  const end = lead + p.echo.cellsOf(text) + p.sizes.afterCells;
  let out;
  let pos = start;
  if (end - start > p.terminal.cols * p.terminal.rows) {
    out = "\x1b[H\x1b[J";
    pos = 0;
    p.shown.newLine();
  } else if (p.beyond.long()) {
    out = p.echo.moveTo(p.shown.cursor(), start, p.terminal.cols).echo +
      "\x1b[J";
    p.shown.backToPrompt();
  } else {
    out = p.shown.moveToEnd() + p.echo.erasing(text);
  }
  p.write(out);
  return pos;
}

/**
 * Backspace over the part of the line ahead of an empty caret at the
 * field's start: its last character goes, erased where it is drawn.
 * @param {P} p
 */
export function eraseAhead(p) {
  const gone = p.beyond.takeAhead(1);
  p.write(p.echo.erasing(gone.text));
  p.shown.forgetBefore();
  p.shown.startAt(p.shown.cursor().pos - gone.cells);
}
