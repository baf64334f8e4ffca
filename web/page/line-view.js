// What the terminal shows of the line being typed, and how it is brought
// up to the field's state as line.js gives it (STATE: fieldState of
// echo.js): the echo of the field's text after what is drawn before it on
// the logical line, the part of a long line after the field (BEYOND,
// beyond.js) moving with it, and the line drawn anew where the terminal
// cannot follow. It never sees the field itself. ECHO is the line's
// echo.js, TERMINAL gives columns, rows and the buffer; write(echo) draws.
// The module's functions take V, the view: those parts and what is drawn,
// AT, which the line changes by the named operations below.
import { NOTHING_SHOWN, printedTo } from "./echo.js";
import { paintEnd, paintScreen } from "./line-paint.js";
import { visible } from "./visible.js";

// What is drawn before the field's text on the logical line is kept, to
// draw the line anew after a resize, up to this many characters.
const REDRAW_MAX = 65536;

/**
 * What is drawn after the field's text, for the echo.
 * @param {V} v
 */
function afterOf(v) {
  return { cells: v.sizes.afterCells, last: v.beyond.lastAfter };
}

/**
 * The field's text from now on starts at the cursor, after TEXT drawn.
 * @param {V} v
 * @param {string} text
 */
function restart(v, text) {
  const { before } = v.at;
  v.at.before = before === null || before.length + text.length > REDRAW_MAX
    ? null : before + text;
  // Followed by more of the line, the cursor was moved there, not left
  // by a print.
  const cursor = v.sizes.after ? v.at.view.cursor
    : printedTo(v.at.view.cursor.pos, v.terminal.cols);
  v.at.view = { shown: NOTHING_SHOWN, lead: cursor.pos, cursor,
                reach: v.echo.reachOf(v.at.view, v.sizes.afterCells) };
}

/**
 * Nothing of the field drawn, the cursor at POS (not after a print); on
 * a new line, nothing drawn beyond it either.
 * @param {V} v
 * @param {number} pos
 */
function startAt(v, pos, fresh = false) {
  v.at.view = { shown: NOTHING_SHOWN, lead: pos,
                cursor: { pos, pending: false },
                reach: fresh ? pos
                  : v.echo.reachOf(v.at.view, v.sizes.afterCells) };
}

/**
 * Brings the terminal up to the field's STATE. A line whose end has gone
 * above the screen is drawn anew at its top (what scrolled away stays).
 * @param {V} v
 * @param {Shown} state
 */
function draw(v, state) {
  const { wide } = v.at;
  if (wide && ((wide.ahead && state.from > 0) ||
               (wide.after && state.to < state.text.length))) {
    v.at.wide = null;
    paintScreen(v, state);
    return;
  }
  const next = v.echo.update(v.at.view, state, v.terminal.cols,
                             v.terminal.rows, afterOf(v));
  if (next.lost && v.beyond.long()) {
    paintEnd(v, state);
  } else if (next.lost) {
    drawAnew(v, "\x1b[H\x1b[J", state);
  } else {
    v.at.view = next.view;
    if (next.echo) v.write(next.echo);
  }
}

/**
 * Writes OUT, then the line's text before the field and SHOWN, the
 * cursor at its caret.
 * @param {V} v
 * @param {string} out
 * @param {Shown} shown
 */
function drawAnew(v, out, shown) {
  const lead = v.echo.cellsOf(v.at.before ?? "");
  out += (v.at.before ?? "") + v.echo.paint(shown, 0);
  let cursor = printedTo(lead + v.echo.cellsOf(shown.text), v.terminal.cols);
  if (shown.caret < shown.text.length) {
    const back = v.echo.moveTo(cursor, lead +
      v.echo.cellsOf(shown.text.slice(0, shown.caret)), v.terminal.cols);
    out += back.echo;
    cursor = back.cursor;
  }
  v.at.view = { shown, lead, cursor, reach: 0 };
  v.at.view.reach = v.echo.reachOf(v.at.view);
  v.write(out);
}

/**
 * The echo that takes the cursor from the caret to the end of the line
 * (past what follows the field, its last cells drawn again, so that the
 * cursor is where a print leaves it).
 * @param {V} v
 */
function moveToEnd(v) {
  const { shown, lead } = v.at.view;
  const fieldEnd = lead + v.echo.cellsOf(shown.text);
  const end = fieldEnd + v.sizes.afterCells;
  if (shown.caret === shown.text.length && v.at.view.cursor.pos === end) {
    return "";
  }
  const cols = v.terminal.cols;
  let out = visible(shown.text.slice(shown.caret));
  if (v.sizes.afterCells) {
    const last = v.beyond.lastAfter(2);
    out = v.echo.moveTo(v.at.view.cursor, end - last.cells, cols).echo +
      visible(last.text);
  }
  v.at.view = { shown: { ...shown, caret: shown.text.length }, lead,
                cursor: printedTo(end, cols), reach: v.at.view.reach };
  return out;
}

/**
 * The view of the line, drawn on TERMINAL by write(echo), ECHO (echo.js)
 * and BEYOND (beyond.js) the line's.
 * @param {Echo} echo
 * @param {Beyond} beyond
 * @param {Terminal} terminal
 * @param {(echo: string) => void} write
 */
export function createLineView(echo, beyond, terminal, write) {
  const { sizes } = beyond;
  // What is drawn: VIEW, the field's text as shown, where it starts on the
  // logical line (in cells), the cursor, and the furthest cell the line has
  // reached; BEFORE, the text drawn before it on that line (null: too long
  // to keep, or unknown); WIDE, the field's selection of a long line going
  // on beyond it, {ahead, after}: over all the part ahead of the field (the
  // selection starts at the field's start), all the part after it (ends at
  // its end), or both; drawn so. PROMPT: the text drawn on the line before
  // what is typed (the game's prompt; null: unknown), to draw a long line
  // anew whole once it is short again.
  /** @type {V["at"]} */
  const at = {
    view: { shown: NOTHING_SHOWN, lead: 0, cursor: printedTo(0, 1),
            reach: 0 },
    before: "",
    wide: null,
    prompt: "",
  };

  /** @type {V} */
  const v = { echo, beyond, terminal, write, sizes, at };
  return {
    restart: (/** @type {string} */ text) => restart(v, text),
    startAt: (/** @type {number} */ pos, fresh = false) =>
      startAt(v, pos, fresh),
    draw: (/** @type {Shown} */ state) => draw(v, state),
    drawAnew: (/** @type {string} */ out, /** @type {Shown} */ shown) =>
      drawAnew(v, out, shown),
    paintEnd: (/** @type {Shown} */ state) => paintEnd(v, state),
    paintScreen: (/** @type {Shown} */ state) => paintScreen(v, state),
    moveToEnd: () => moveToEnd(v),
    ...marks(v),
  };
}

/**
 * The view's state as the line's other parts read and change it, by name:
 * what is drawn before the field and of it, the selection past it.
 * @param {V} v
 */
function marks(v) {
  const { at } = v;
  return {
    // What is drawn of the field: its state, where it starts on the line,
    // the cursor.
    drawnState: () => at.view.shown,
    lead: () => at.view.lead,
    cursor: () => at.view.cursor,
    // The field's selection going on past it, {ahead, after}, or null.
    wide: () => at.wide,
    /**
     * @param {boolean} ahead
     * @param {boolean} after
     */
    markWide(ahead, after) {
      at.wide = { ahead, after };
    },
    unmarkWide() {
      at.wide = null;
    },
    // Whether what is drawn before the field's text on the line is known.
    knowsBefore: () => at.before !== null,
    forgetBefore() {
      at.before = null;
    },
    // What is drawn before the field's text is the game's prompt now.
    promptIsBefore() {
      at.prompt = at.before;
    },
    // A new line: nothing before the field's text, nor a prompt.
    newLine() {
      at.before = at.prompt = "";
    },
    // The line is back to its prompt alone (a long line erased).
    backToPrompt() {
      at.before = at.prompt;
    },
    /**
     * The game's output left the cursor at CURSOR; after a line end
     * (LINE_STARTS) nothing is drawn before it on its line.
     * @param {Cursor} cursor
     * @param {boolean} lineStarts
     */
    outputTo(cursor, lineStarts) {
      if (lineStarts) at.before = "";
      at.view.cursor = cursor;
    },
    /**
     * The field now holds a part of the line that starts at LEAD, drawn as
     * it was: its state is STATE.
     * @param {number} lead
     * @param {Shown} state
     */
    fieldAt(lead, state) {
      at.before = null;
      at.view = { ...at.view, shown: state, lead };
    },
    /**
     * The field's start is CELLS back on the line (the part ahead of it
     * gone).
     * @param {number} cells
     */
    leadBack(cells) {
      at.view = { ...at.view, lead: at.view.lead - cells };
    },
  };
}
