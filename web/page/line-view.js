// What the terminal shows of the line being typed, and how it is brought
// up to the field (FIELD) as it changes; it alone holds that state, which
// the line's other parts change by the named operations it returns: the echo of the field's text after
// what is drawn before it on the logical line, the part of a long line
// after the field (BEYOND, beyond.js) moving with it, and the line drawn
// anew where the terminal cannot follow. ECHO is the line's echo.js,
// TERMINAL gives columns, rows and the buffer; write(echo) draws.
import { NOTHING_SHOWN, fieldState, printedTo } from "./echo.js";
import { visible } from "./visible.js";

// What is drawn before the field's text on the logical line is kept, to
// draw the line anew after a resize, up to this many characters.
const REDRAW_MAX = 65536;
const REVERSE = ["\x1b[7m", "\x1b[27m"];

export function createLineView(field, echo, beyond, terminal, write) {
  const { sizes, long } = beyond;
  // What is drawn after the field's text, for the echo.
  const after = () => ({ cells: sizes.afterCells, last: beyond.lastAfter });
  // What is drawn: VIEW, the field's text as shown, where it starts on the
  // logical line (in cells), the cursor, and the furthest cell the line has
  // reached; BEFORE, the text drawn before it on that line (null: too long
  // to keep, or unknown); WIDE, the field's selection of a long line going
  // on beyond it, {ahead, after}: over all the part ahead of the field (the
  // selection starts at the field's start), all the part after it (ends at
  // its end), or both; drawn so. PROMPT: the text drawn on the line before
  // what is typed (the game's prompt; null: unknown), to draw a long line
  // anew whole once it is short again.
  const at = {
    view: { shown: NOTHING_SHOWN, lead: 0, cursor: printedTo(0, 1),
            reach: 0 },
    before: "",
    wide: null,
    prompt: "",
  };

  const stateNow = () => fieldState(field.value, field.selectionStart,
                                    field.selectionEnd,
                                    field.selectionDirection);

  // The field's text from now on starts at the cursor, after TEXT drawn.
  function restart(text) {
    const { before } = at;
    at.before = before === null || before.length + text.length > REDRAW_MAX
      ? null : before + text;
    // Followed by more of the line, the cursor was moved there, not left
    // by a print.
    const cursor = sizes.after ? at.view.cursor
      : printedTo(at.view.cursor.pos, terminal.cols);
    at.view = { shown: NOTHING_SHOWN, lead: cursor.pos, cursor,
                reach: echo.reachOf(at.view, sizes.afterCells) };
  }

  // Nothing of the field drawn, the cursor at POS (not after a print); on
  // a new line, nothing drawn beyond it either.
  function startAt(pos, fresh = false) {
    at.view = { shown: NOTHING_SHOWN, lead: pos,
                cursor: { pos, pending: false },
                reach: fresh ? pos : echo.reachOf(at.view, sizes.afterCells) };
  }

  // Brings the terminal up to the field. A line whose end has gone above
  // the screen is drawn anew at its top (what scrolled away stays).
  function draw() {
    const state = stateNow();
    const { wide } = at;
    if (wide && ((wide.ahead && state.from > 0) ||
                 (wide.after && state.to < state.text.length))) {
      at.wide = null;
      paintScreen();
      return;
    }
    const next = echo.update(at.view, state, terminal.cols, terminal.rows,
                             after());
    if (next.lost && long()) {
      paintEnd(state);
    } else if (next.lost) {
      drawAnew("\x1b[H\x1b[J", state);
    } else {
      at.view = next.view;
      if (next.echo) write(next.echo);
    }
  }

  // Writes OUT, then the line's text before the field and SHOWN, the
  // cursor at its caret.
  function drawAnew(out, shown) {
    const lead = echo.cellsOf(at.before ?? "");
    out += (at.before ?? "") + echo.paint(shown, 0);
    let cursor = printedTo(lead + echo.cellsOf(shown.text), terminal.cols);
    if (shown.caret < shown.text.length) {
      const back = echo.moveTo(cursor, lead +
        echo.cellsOf(shown.text.slice(0, shown.caret)), terminal.cols);
      out += back.echo;
      cursor = back.cursor;
    }
    at.view = { shown, lead, cursor, reach: 0 };
    at.view.reach = echo.reachOf(at.view);
    write(out);
  }

  // Writes OUT, which leaves the cursor at CURSOR, then a long line anew
  // from its cell TOP to its end (what is selected in reverse video), the
  // cursor at the caret: SHOWN is the field's state, REACH where the line
  // then reaches.
  function paintFrom(top, out, cursor, shown, reach) {
    const { lead } = at.view;
    const { cols, rows } = terminal;
    const selected = (part, text) => (at.wide?.[part] && text
      ? REVERSE[0] + visible(text) + REVERSE[1] : visible(text));
    const fieldEnd = lead + echo.cellsOf(shown.text);
    const end = fieldEnd + sizes.afterCells;
    // The first character of TEXT, which starts at cell FROM, at or past
    // TOP: [its index, its cell].
    const onScreen = (text, from) => {
      let index = 0;
      let pos = from;
      while (pos < top && index < text.length) {
        const ch = String.fromCodePoint(text.codePointAt(index));
        pos += echo.cellsOf(ch);
        index += ch.length;
      }
      return [index, pos];
    };
    const [start, pos] = onScreen(shown.text, lead);
    const ahead = beyond.lastAhead(Math.max(0, lead - top));
    const rest = beyond.lastAfter(end - Math.max(top, fieldEnd));
    // The line's own start, the game's prompt, where the screen shows it.
    const promptEnd = lead - sizes.aheadCells;
    const [from, promptAt] = top < promptEnd && at.prompt !== null
      ? onScreen(at.prompt, 0) : [0, null];
    const prompt = promptAt === null ? "" : at.prompt.slice(from);
    const first = prompt ? promptAt : ahead.cells ? lead - ahead.cells
      : start < shown.text.length ? pos : end - rest.cells;
    out += echo.moveTo(cursor, first, cols).echo + "\x1b[J" + prompt +
      selected("ahead", ahead.text) + echo.paint(shown, start) +
      selected("after", rest.text);
    const caret = lead + echo.cellsOf(shown.text.slice(0, shown.caret));
    const back = echo.moveTo(printedTo(end, cols),
                             Math.max(caret, echo.topOf(reach, cols, rows)),
                             cols);
    at.view = { shown, lead, cursor: back.cursor, reach };
    write(out + back.echo);
  }

  // Draws the line as it is to be handed on: no selection, the caret at
  // its end.
  function drawAtEnd() {
    field.setSelectionRange(field.value.length, field.value.length);
    draw();
  }

  // The echo that takes the cursor from the caret to the end of the line
  // (past what follows the field, its last cells drawn again, so that the
  // cursor is where a print leaves it).
  function moveToEnd() {
    const { shown, lead } = at.view;
    const fieldEnd = lead + echo.cellsOf(shown.text);
    const end = fieldEnd + sizes.afterCells;
    if (shown.caret === shown.text.length && at.view.cursor.pos === end) {
      return "";
    }
    const cols = terminal.cols;
    let out = visible(shown.text.slice(shown.caret));
    if (sizes.afterCells) {
      const last = beyond.lastAfter(2);
      out = echo.moveTo(at.view.cursor, end - last.cells, cols).echo +
        visible(last.text);
    }
    at.view = { shown: { ...shown, caret: shown.text.length }, lead,
                cursor: printedTo(end, cols), reach: at.view.reach };
    return out;
  }

  // The end of a long line, as much as the screen holds, anew from the
  // screen's top (rows scrolled away stay as they were): the field's state
  // is STATE.
  function paintEnd(state) {
    const end = at.view.lead + echo.cellsOf(state.text) + sizes.afterCells;
    const top = echo.topOf(end, terminal.cols, terminal.rows);
    paintFrom(top, "\x1b[H\x1b[J", { pos: top, pending: false }, state, end);
  }

  // All of a long line anew from the screen's top, as the field is now.
  function paintScreen() {
    const { reach, cursor } = at.view;
    paintFrom(echo.topOf(reach, terminal.cols, terminal.rows), "", cursor,
              stateNow(), reach);
  }

  return {
    stateNow, restart, startAt, draw, drawAnew, paintEnd, paintScreen,
    drawAtEnd, moveToEnd,
    // What is drawn of the field: its state, where it starts on the line,
    // the cursor.
    drawnState: () => at.view.shown,
    lead: () => at.view.lead,
    cursor: () => at.view.cursor,
    // The field's selection going on past it, {ahead, after}, or null.
    wide: () => at.wide,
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
    // The game's output left the cursor at CURSOR; after a line end
    // (LINE_STARTS) nothing is drawn before it on its line.
    outputTo(cursor, lineStarts) {
      if (lineStarts) at.before = "";
      at.view.cursor = cursor;
    },
    // The field now holds a part of the line that starts at LEAD, drawn as
    // it was.
    fieldAt(lead) {
      at.before = null;
      at.view = { ...at.view, shown: stateNow(), lead };
    },
    // The field's start is CELLS back on the line (the part ahead of it
    // gone).
    leadBack(cells) {
      at.view = { ...at.view, lead: at.view.lead - cells };
    },
  };
}
