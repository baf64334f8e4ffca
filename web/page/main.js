// The page: xterm.js as the terminal, a line discipline like a terminal's in
// canonical mode between it and the game, and the WASI host that runs the
// game. The page writes nothing into the terminal but what a terminal would
// show: the game's output and the echo of what is typed, as text.
import { UnicodeGraphemesAddon } from "@xterm/addon-unicode-graphemes";
import { Terminal } from "@xterm/xterm";
import { followColours, themeNow } from "./colours.js";
import { fitTerminal, likelySize, showLastLines } from "./fit.js";
import { createGames } from "./game.js";
import { hearField } from "./field-input.js";
import { createLine } from "./line.js";
import { createLiveRegion } from "./live-region.js";
import { createSaveButton } from "./save.js";
import { createScreen } from "./screen.js";
import { swipeToScroll } from "./swipe.js";
import { touchClipboard } from "./touch-clipboard.js";
import { createWriter } from "./writer.js";
import { cellWidth, missing, noFirstSelectionDraw, noMeasuresLeft,
         noScrollBoxStop } from "./xterm-insides.js";

// The module rides in the page as base64 (#game, a block no browser
// runs): decoded at once, in this script, so that the engine compiles it
// (away from the page's thread) while the page is set up, and the game
// writes its opening before the first frame is drawn. (Gzipped, what it
// saved in reading went in unpacking it.)
function compileGame() {
  const stored = document.getElementById("game");
  const text = stored.textContent ?? "";
  stored.remove();
  if (typeof WebAssembly !== "object") {
    return Promise.reject(new Error("no WebAssembly"));
  }
  return WebAssembly.compile(fromBase64(text));
}

/**
 * The bytes of the base64 TEXT: by the engine where it can, else in a plain
 * loop (many times faster than a callback a byte).
 * @param {string} text
 */
function fromBase64(text) {
  // @ts-ignore: newer than the typings
  if (typeof Uint8Array.fromBase64 === "function") {
    // @ts-ignore
    return Uint8Array.fromBase64(text);
  }
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let n = 0; n < binary.length; n++) {
    bytes[n] = binary.charCodeAt(n);
  }
  return bytes;
}

const gameModule = compileGame();
// Said on the page, not only in the console, when the game cannot run.
let cannotRun = false;
gameModule.catch(() => {
  cannotRun = true;
  document.getElementById("cannot").hidden = false;
});

const again = document.getElementById("again");
const box = document.getElementById("terminal");
const field = /** @type {HTMLInputElement} */ (document.getElementById(
  "line"));
const hint = document.getElementById("hint");
// Made at the size the fit will most likely give it, so that it is
// measured and drawn once.
const FONT = "courier-new, courier, monospace";
const likely = likelySize(FONT, document.getElementById("screen"),
                          document.getElementById("controls"));
const terminal = new Terminal({
  cols: likely.cols,
  rows: likely.rows,
  fontFamily: FONT,
  fontSize: likely.size,
  convertEol: true,
  scrollback: 100000,
  // Its own input is never focused (the line's field is): the cursor is
  // drawn whole all the same.
  cursorInactiveStyle: "block",
  // The page says when typing returns to the prompt (toPrompt below).
  scrollOnUserInput: false,
  theme: themeNow(),
  // The graphemes addon's Unicode, a proposed API in xterm.js 6.
  allowProposedApi: true,
});
// A grapheme takes the cells a browser draws it in: a family joined by
// ZWJ, a flag or an emoji with a skin tone two, a letter with combining
// marks one.
terminal.loadAddon(new UnicodeGraphemesAddon());
terminal.unicode.activeVersion = "15-graphemes";
terminal.open(box);
noFirstSelectionDraw(terminal);
noScrollBoxStop(terminal);
noMeasuresLeft(terminal);
// The terminal takes no input of its own, and nothing listens to what it
// would send (a focus report, say), so none of it can reach the game: the
// line's field takes it all. (Its stdin stays on for parseNextWriteAtOnce.)
const own = /** @type {HTMLTextAreaElement} */ (terminal.textarea);
own.disabled = true;
own.setAttribute("aria-hidden", "true");
followColours(terminal);

// The one way into the terminal, for the game's output and every echo.
const writer = createWriter(terminal);
const line = createLine(field, (ch) => cellWidth(terminal, ch),
                        writer.echo, terminal);
const live = createLiveRegion(document.getElementById("log"));
const screen = createScreen({ line, writer, live });
const games = createGames({
  writer, line, screen, live, again, hint,
  save: createSaveButton(document.getElementById("save"), terminal),
  module: gameModule,
  cannotRun: () => cannotRun,
});

// Typing while scrolled back brings the view back to the prompt, as a
// terminal does. Keys pressed act (Backspace, Ctrl-U, Ctrl-D, Ctrl-C);
// text, however it comes, is text.
function toPrompt() {
  const buffer = terminal.buffer.active;
  if (buffer.viewportY !== buffer.baseY) terminal.scrollToBottom();
}
const keys = (/** @type {string} */ data) => {
  toPrompt();
  games.keys(data);
};
const text = (/** @type {string} */ data) => {
  toPrompt();
  games.text(data);
};

hearField({ field, box, line, terminal, playing: games.playing, keys, text,
            toPrompt });

again.addEventListener("click", games.start);
// A click or a tap on the terminal gives the field the keyboard (on a
// phone, its on-screen one); a selection made there stays. Once the game
// has ended, the keyboard stays with Play again.
box.addEventListener("click", () => {
  if (games.playing()) field.focus({ preventScroll: true });
  else if (!again.hidden) again.focus({ preventScroll: true });
});

// Copy and paste by touch.
const touch = touchClipboard(document.getElementById("copy"),
                             document.getElementById("paste"), terminal, {
  playing: games.playing,
  text,
  focus: () => (games.playing() ? field : again),
});
games.onChange(() => touch.update(games.playing()));

const { cell } = fitTerminal(terminal, document.getElementById("screen"),
                             document.getElementById("controls"));
// The box a character is drawn in now.
const cellNow = () => cell(terminal.options.fontSize ?? likely.size);
swipeToScroll(terminal, box, () => cellNow().height);

// The field sits at the cursor, where an input method shows what it is
// composing (once a frame at most, however often the cursor moves).
let placing = false;
function place() {
  if (placing) {
    return;
  }
  placing = true;
  requestAnimationFrame(() => {
    placing = false;
    const { width, height } = cellNow();
    const buffer = terminal.buffer.active;
    // The style keeps it inside the terminal's box (--cursor-x), so that
    // placing it reads no layout: a forced layout a frame, all through a
    // long paste.
    field.style.setProperty("--cursor-x", Math.min(buffer.cursorX,
      terminal.cols - 1) * width + "px");
    field.style.top = buffer.cursorY * height + "px";
    field.style.height = height + "px";
  });
}
terminal.onCursorMove(place);
// The line being typed is drawn anew at the new width, once the terminal
// has parsed what it was given before the resize; then the screen shows
// the story's last lines, as a terminal's does.
terminal.onResize(() => {
  place();
  writer.after(() => {
    if (games.playing()) line.redraw();
    writer.after(() => showLastLines(terminal));
  });
});

// Once the story has scrolled off the top, the page says how to scroll back
// through it.
terminal.onScroll(() => {
  hint.hidden = terminal.buffer.active.baseY === 0;
});

// For the tests, which read the page's state through it and give input as
// a browser does, never through it: the terminal, the state of the game on
// it, a promise of the moment it waits for input ("prompt") or has ended,
// the whole line being typed, what the game writes, the cell's size, and
// the xterm.js insides the page needs that this xterm.js lacks.
window.vask = {
  terminal: /** @type {Window["vask"]["terminal"]} */ (terminal),
  line: () => line.heard(Infinity),
  state: games.state,
  waiting: games.waiting,
  onOutput: screen.onOutput,
  cell: () => cellNow(),
  missingInsides: () => missing(terminal),
};
games.start();
