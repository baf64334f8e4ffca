// The page: xterm.js as the terminal, a line discipline like a terminal's in
// canonical mode between it and the game, and the WASI host that runs the
// game. The page writes nothing into the terminal but what a terminal would
// show: the game's output and the echo of what is typed.
"use strict";

(function () {
  const CTRL_C = "\x03";
  const CTRL_D = "\x04";
  const CTRL_U = "\x15";
  const CTRL_BACKSLASH = "\x1c"; // a terminal's quit
  const BACKSPACE = ["\x7f", "\b"];
  const CONTROL = /[\x00-\x1f\x7f]/g;
  // A paste is taken this many characters per task, so that the page's
  // timers and its input go on while a long one is echoed.
  const SLICE = 32768;
  // xterm.js parses a write whole: an echo of many lines goes in pieces.
  const ECHO_PIECE = 2048;
  const encoder = new TextEncoder();
  // The page's colours; a selection stands out from the background at
  // 3.4:1, and the text on it at 4.7:1.
  const THEME = { background: "#161412", foreground: "#f2efe8",
                  selectionBackground: "#706a60" };

  // The module is inlined as base64: decode it in a plain loop, which is
  // many times faster than a callback a byte.
  const binary = atob(GAME_WASM);
  const wasm = new Uint8Array(binary.length);
  for (let n = 0; n < binary.length; n++) {
    wasm[n] = binary.charCodeAt(n);
  }
  const gameModule = typeof WebAssembly === "object"
    ? WebAssembly.compile(wasm)
    : Promise.reject(new Error("no WebAssembly"));
  // Said on the page, not only in the console, when the game cannot run.
  let cannotRun = false;
  gameModule.catch(() => {
    cannotRun = true;
    document.getElementById("cannot").hidden = false;
  });
  const again = document.getElementById("again");
  const box = document.getElementById("terminal");
  const log = document.getElementById("log");
  const terminal = new Terminal({
    cols: 80,
    rows: 24,
    fontSize: 16,
    convertEol: true,
    scrollback: 100000,
    theme: THEME,
    // Its own input is never focused (the line's field is): the cursor is
    // drawn whole all the same.
    cursorInactiveStyle: "block",
  });
  terminal.open(box);

  let game = null;

  // The line being typed lives in a real text field, so that it is edited
  // as any field is (the caret, a selection, Backspace and Delete at the
  // caret, a word at a time, an input method, a phone's suggestions and
  // dictation) and a screen reader can read it back. The field itself is
  // not drawn: the terminal shows the line at the prompt, where a terminal
  // echoes it, and the browser's own word of each change (its input
  // events) is what the terminal is brought up to. The terminal takes no
  // input of its own, so nothing it would answer (a focus report, say)
  // can reach the game.
  const field = document.getElementById("line");
  terminal.options.disableStdin = true;
  terminal.textarea.disabled = true;
  terminal.textarea.setAttribute("aria-hidden", "true");
  // Backspace moves back over a row the line wrapped onto.
  const REVERSE_WRAP = "\x1b[?45h";
  // A line longer than this is kept out of the field but for its last
  // part, so that a huge paste costs what it takes (ahead of the field,
  // it is still erased by Backspace and Ctrl-U).
  const FIELD_MAX = 4096;
  // What is drawn of a line not yet typed.
  const NOTHING_SHOWN = { text: "", caret: 0, from: 0, to: 0, frozen: 0 };

  // The cells a character takes: two for ^X, as it is echoed.
  function cellsOf(text) {
    let cells = 0;
    for (const ch of text) {
      const code = ch.codePointAt(0);
      cells += code < 32 || code === 127 ? 2
        : terminal._core.unicodeService.getStringCellWidth(ch);
    }
    return cells;
  }

  // What a character looks like when echoed: control characters as ^X, as
  // a terminal with echoctl shows them.
  function echoOf(text) {
    return text.replace(/[\x00-\x1f\x7f]/g, (ch) => "^" + (ch === "\x7f" ? "?"
      : String.fromCharCode(ch.charCodeAt(0) + 64)));
  }

  // Writes ECHO into the terminal, in pieces between which xterm.js can
  // hand the page back (it parses a write whole).
  function write(echo) {
    for (let at = 0; at < echo.length; at += ECHO_PIECE) {
      terminal.write(echo.slice(at, at + ECHO_PIECE));
    }
    game.most.echoed = Math.max(game.most.echoed, echo.length);
  }

  // The echo that erases TEXT, ending where the cursor is, as a terminal's
  // line discipline erases: a character at a time, ^X in two cells.
  function erasing(text) {
    let echo = "";
    for (const ch of text) {
      echo += cellsOf(ch) === 2 ? "\b\b  \b\b" : "\b \b";
    }
    return echo;
  }

  // Brings the terminal up to the field: what is drawn of the line
  // (game.shown, from game.frozen on; the cursor at its caret) becomes the
  // field's value, the cursor at the field's caret. Typing at the end
  // echoes the characters and Backspace erases them, exactly as a
  // terminal does; an edit inside the line rewrites it from there.
  function draw() {
    const run = game;
    const shown = run.shown;
    const text = field.value;
    const caret = field.selectionDirection === "backward"
      ? field.selectionStart : field.selectionEnd;
    // A selection is drawn in reverse video; none is an empty one at the end.
    const [from, to] = field.selectionStart < field.selectionEnd
      ? [field.selectionStart, field.selectionEnd] : [text.length, text.length];
    if (text === shown.text && caret === shown.caret && from === shown.from &&
        to === shown.to) {
      return;
    }
    let same = 0;
    while (same < text.length && text[same] === shown.text[same]) same++;
    same = Math.min(same, from === shown.from && to === shown.to ? same
      : Math.min(from, shown.from));
    // Never between the halves of a surrogate pair.
    if (same > 0 && (text.charCodeAt(same - 1) & 0xfc00) === 0xd800) same--;
    const next = { text, caret, from, to, frozen: shown.frozen };
    if (same < shown.frozen || caret < shown.frozen) {
      // Output has come since part of the line was drawn: draw it anew.
      const rest = moveToEnd();
      run.shown = { ...next, frozen: 0 };
      write(rest + paint(next, 0) + "\b".repeat(cellsOf(text.slice(caret))));
      return;
    }
    let echo = "";
    const plain = from === text.length && shown.from === shown.text.length;
    const atEnd = shown.caret === shown.text.length && caret === text.length;
    if (plain && atEnd && same === shown.text.length) {
      echo = echoOf(text.slice(same));
    } else if (plain && atEnd && same === text.length) {
      echo = erasing(shown.text.slice(same));
    } else {
      if (same < shown.caret) {
        echo += "\b".repeat(cellsOf(shown.text.slice(same, shown.caret)));
      } else {
        echo += echoOf(shown.text.slice(shown.caret, same));
      }
      echo += paint(next, same);
      if (cellsOf(shown.text.slice(same)) > cellsOf(text.slice(same))) {
        echo += "\x1b[J";
      }
      echo += "\b".repeat(cellsOf(text.slice(caret)));
    }
    run.shown = next;
    write(echo);
  }

  // The echo of the line SHOWN from AT on, its selection in reverse video.
  function paint(shown, at) {
    const { text, from, to } = shown;
    const start = Math.max(at, from);
    const end = Math.max(at, to);
    return echoOf(text.slice(at, start)) + (end > start ? "\x1b[7m" +
      echoOf(text.slice(start, end)) + "\x1b[27m" : "") +
      echoOf(text.slice(end));
  }

  // Draws the line as it is to be handed on: no selection, the caret at
  // its end.
  function drawAtEnd() {
    field.setSelectionRange(field.value.length, field.value.length);
    draw();
  }

  // The echo that takes the cursor from the caret to the end of the line.
  function moveToEnd() {
    const shown = game.shown;
    const rest = echoOf(shown.text.slice(shown.caret));
    game.shown = { ...shown, caret: shown.text.length };
    return rest;
  }

  // Starts a new line: the field empty, nothing of it drawn.
  function clearLine() {
    field.value = "";
    game.head = "";
    game.shown = NOTHING_SHOWN;
  }

  // The whole line typed so far.
  function lineOf() {
    return game.head + field.value;
  }

  // Hands TEXT, lines ended or handed over by Ctrl-D, to the game.
  function give(text) {
    if (text) {
      game.host.input(encoder.encode(text));
      speak(text);
    }
  }

  // Enter: the line, and its end, go to the game; the cursor to the next
  // line, as a terminal echoes it.
  function enter() {
    drawAtEnd();
    write(moveToEnd() + "\r\n");
    give(lineOf() + "\n");
    clearLine();
  }

  // Ctrl-D: the line typed so far goes to the game as it is; on an empty
  // line the input ends.
  function handOver() {
    drawAtEnd();
    if (lineOf()) {
      write(moveToEnd());
      give(lineOf());
      clearLine();
    } else {
      game.host.endInput();
    }
  }

  // Ctrl-U: the whole line is erased.
  function eraseLine() {
    drawAtEnd();
    const shown = game.shown;
    const head = game.head;
    let echo = moveToEnd() + erasing(shown.text.slice(shown.frozen));
    const cells = cellsOf(head.slice(-terminal.cols * terminal.rows));
    if (head.length > terminal.cols * terminal.rows) {
      // More than the screen holds: the screen's part of it goes.
      echo = "\x1b[H\x1b[J";
    } else if (head) {
      echo += "\b".repeat(cells) + "\x1b[J";
    }
    write(echo);
    clearLine();
  }

  // Backspace with nothing left in the field: the line ahead of it.
  function eraseHead() {
    const head = game.head;
    const size = (head.charCodeAt(head.length - 1) & 0xfc00) === 0xdc00 &&
      head.length > 1 ? 2 : 1;
    game.head = head.slice(0, -size);
    write(erasing(head.slice(-size)));
  }

  // Puts TEXT in the field at its caret, in place of any selection; a field
  // grown too long hands all it holds to the line ahead of it.
  function insert(text) {
    field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    if (field.value.length > FIELD_MAX &&
        field.selectionEnd === field.value.length) {
      draw();
      game.head += field.value;
      field.value = "";
      game.shown = NOTHING_SHOWN;
    }
  }

  // Backspace typed as a character (not at the field, which edits itself).
  function backspace() {
    if (field.selectionStart !== field.selectionEnd) {
      field.setRangeText("", field.selectionStart, field.selectionEnd, "end");
    } else if (field.selectionStart > 0) {
      const at = field.selectionStart;
      const size = (field.value.charCodeAt(at - 1) & 0xfc00) === 0xdc00 &&
        at > 1 ? 2 : 1;
      field.setRangeText("", at - size, at, "end");
    } else if (game.head) {
      draw();
      eraseHead();
    }
  }

  // What a screen reader hears: the game's text and the lines typed, in a
  // live region, gathered for a tenth of a second at a time so that a long
  // paste costs a few elements; a piece longer than a person would listen
  // to is cut short there (the terminal keeps it whole), and the region
  // keeps the last LOG_KEEP pieces.
  const LOG_CHUNK = 10000;
  const LOG_KEEP = 200;
  let spoken = "";
  let logTimer = 0;
  function speak(text) {
    if (!spoken) {
      logTimer = setTimeout(flushLog, 100);
    }
    if (spoken.length <= LOG_CHUNK) {
      spoken += text.slice(0, LOG_CHUNK + 1);
    }
  }
  function flushLog() {
    clearTimeout(logTimer);
    let text = spoken.replace(/[\x00-\x09\x0b-\x1f\x7f]/g, "");
    spoken = "";
    if (text.length > LOG_CHUNK) {
      text = text.slice(0, LOG_CHUNK) + " …";
    }
    if (text.trim()) {
      log.appendChild(document.createElement("div")).textContent = text;
    }
    while (log.childElementCount > LOG_KEEP) {
      log.firstElementChild.remove();
    }
  }

  // Ends the game at once, showing ECHO: nothing of it is written after.
  function kill(echo) {
    game.killed = true;
    game.pending = [];
    drawAtEnd();
    terminal.write(echo);
    speak(echo.slice(echo.lastIndexOf("\n") + 1));
    game.host.kill();
  }

  // Takes typed (or pasted) text as a terminal's line discipline does:
  // runs of plain characters at once, control characters one by one; the
  // terminal is brought up to it once. A whole line typed into an empty
  // field (most of a long paste) is echoed and handed on without the field.
  function discipline(data) {
    let plain = ""; // typed since the field was brought up to it
    let echo = "";
    let given = "";
    // The whole lines out, in order, before anything else is done.
    const flush = () => {
      if (echo) write(echo);
      give(given);
      echo = given = "";
    };
    const settle = () => {
      flush();
      if (plain) insert(plain);
      plain = "";
    };
    for (let at = 0; at < data.length;) {
      CONTROL.lastIndex = at;
      const found = CONTROL.exec(data);
      const end = found ? found.index : data.length;
      plain += data.slice(at, end);
      if (!found) {
        break;
      }
      at = end + 1;
      const ch = found[0];
      if ((ch === "\r" || ch === "\n") && !field.value && !game.head) {
        echo += plain + "\r\n";
        given += plain + "\n";
        plain = "";
        continue;
      }
      settle();
      if (ch === "\r" || ch === "\n") {
        enter();
      } else if (BACKSPACE.includes(ch)) {
        backspace();
      } else if (ch === CTRL_U) {
        eraseLine();
      } else if (ch === CTRL_D) {
        handOver();
      } else if (ch === CTRL_C || ch === CTRL_BACKSLASH) {
        kill(echoOf(ch));
        return;
      } else {
        insert(ch);
      }
    }
    settle();
    draw();
    game.most.taken = Math.max(game.most.taken, data.length);
  }

  // Takes the next slice of what waits to be taken, and schedules the rest.
  function takeSlice(run) {
    if (game !== run || run.killed) {
      return;
    }
    let data = run.pending[0];
    if (data.length > SLICE) {
      // Never split a surrogate pair.
      const cut = (data.charCodeAt(SLICE - 1) & 0xfc00) === 0xd800 ?
        SLICE + 1 : SLICE;
      run.pending[0] = data.slice(cut);
      data = data.slice(0, cut);
    } else {
      run.pending.shift();
    }
    discipline(data);
    if (run.pending.length && !run.killed) {
      // The host's way of handing the page back, which a hidden tab does
      // not slow down as it does a timer.
      handBack().then(() => takeSlice(run));
    } else {
      settle(run);
    }
  }

  // Answers those that wait for the game to wait (the tests), once it
  // waits for input that has not come, or has ended, with all it wrote on
  // the screen.
  function settle(run) {
    if (!run.waiters.length || run.pending.length ||
        !(run.ended || run.host.waiting())) {
      return;
    }
    const waiters = run.waiters.splice(0);
    terminal.write("", () => {
      for (const answer of waiters) {
        answer(run.ended ? "ended" : "prompt");
      }
    });
  }

  // Typed or pasted DATA, in order; a key's own Ctrl-C or Ctrl-\ at once,
  // even while a paste is still being taken.
  function typed(data) {
    if (!game || game.ended || game.killed) {
      return;
    }
    if (data === CTRL_C || data === CTRL_BACKSLASH) {
      kill(echoOf(data));
      return;
    }
    game.pending.push(data);
    if (game.pending.length === 1) {
      takeSlice(game);
    }
  }

  // The field edits itself; the terminal follows each change it reports.
  const playing = () => game && !game.ended && !game.killed &&
    !game.pending.length;
  field.addEventListener("input", () => {
    if (playing()) {
      draw();
    }
  });
  // The caret moved (by a key, a click or a tap): some engines say so
  // only on the key's release.
  field.addEventListener("keyup", () => {
    if (playing()) {
      draw();
    }
  });
  document.addEventListener("selectionchange", () => {
    if (playing() && document.activeElement === field) {
      draw();
    }
  });
  field.addEventListener("beforeinput", (event) => {
    // Text with line ends (a drop, a keyboard's Enter) is typed as is.
    const text = event.dataTransfer?.getData("text/plain") ?? event.data;
    if (event.inputType === "insertLineBreak" ||
        event.inputType === "insertParagraph") {
      event.preventDefault();
      typed("\r");
    } else if (text && /[\r\n]/.test(text)) {
      event.preventDefault();
      typed(text.replace(/\r?\n/g, "\r"));
    }
  });
  field.addEventListener("paste", (event) => {
    event.preventDefault();
    typed(event.clipboardData.getData("text/plain").replace(/\r?\n/g, "\r"));
  });

  // Keys that are the terminal's, not the field's: Enter, and Ctrl+letters
  // typed as ^X (Ctrl-C, Ctrl-D, Ctrl-U and Ctrl-\ do as on a terminal),
  // but those a text field has: select all, cut, copy, paste, undo, redo.
  // Ctrl+C (Cmd+C) and Ctrl+Shift+C copy what is selected on the terminal,
  // Shift+PageUp and Shift+PageDown scroll it. Tab moves the focus on, as
  // everywhere on a page; the field's other keys (arrows, Home, End,
  // Delete) edit the line and put nothing else into it.
  const FIELD_KEYS = "axcvzy";
  field.addEventListener("keydown", (event) => {
    if (event.isComposing || event.keyCode === 229 || event.altKey) {
      return;
    }
    const key = event.key;
    const letter = key.length === 1 ? key.toLowerCase() : "";
    const ctrl = event.ctrlKey && !event.metaKey;
    const fieldSelected = field.selectionStart !== field.selectionEnd;
    if (key === "Enter" && !event.ctrlKey && !event.metaKey) {
      typed("\r");
    } else if (event.shiftKey && (key === "PageUp" || key === "PageDown")) {
      terminal.scrollPages(key === "PageUp" ? -1 : 1);
    } else if (letter === "c" && (event.ctrlKey || event.metaKey) &&
               terminal.hasSelection()) {
      copy(terminal.getSelection());
    } else if (letter === "c" && ctrl && event.shiftKey) {
      // Nothing selected on the terminal: the field's selection, if any.
      if (fieldSelected) {
        copy(field.value.slice(field.selectionStart, field.selectionEnd));
      }
    } else if (ctrl && !event.shiftKey && /^[a-z\\]$/.test(letter) &&
               (!FIELD_KEYS.includes(letter) ||
                (letter === "c" && !fieldSelected))) {
      typed(String.fromCharCode(letter.toUpperCase().charCodeAt(0) ^ 64));
    } else {
      return;
    }
    event.preventDefault();
  });

  function finish(status) {
    game.ended = true;
    game.status = status;
    settle(game);
    clearLine();
    field.readOnly = true;
    // The game's last words are heard before Play again is.
    flushLog();
    again.hidden = false;
    // The keyboard goes on to what comes next: Enter plays again.
    again.focus();
    again.scrollIntoView({ block: "nearest" });
  }

  function start() {
    // A long write goes in pieces, between which xterm.js lets the page
    // run. Output that comes while a line is being typed follows the line,
    // whose part drawn so far stays where it is, as on a terminal.
    const decoder = new TextDecoder();
    const host = createWasiHost((bytes) => {
      if (run.shown.text) {
        write(moveToEnd());
        run.shown = { ...run.shown, frozen: run.shown.text.length };
      }
      for (let at = 0; at < bytes.length; at += SLICE) {
        terminal.write(bytes.subarray(at, at + SLICE));
      }
      speak(decoder.decode(bytes, { stream: true }));
    }, { onWait: () => settle(run) });
    game = { host, pending: [], killed: false, ended: false,
             status: undefined, waiters: [],
             // The line: ahead of the field, and as drawn on the terminal.
             head: "", shown: NOTHING_SHOWN,
             // The most work in one task: characters taken and echoed.
             most: { taken: 0, echoed: 0 } };
    const run = game;
    // A full reset (RIS) in the terminal's stream, after anything of the
    // last game still queued there, not before it; the field takes the
    // keyboard at once.
    // xterm.js shows its cursor once its own input is first focused, which
    // it never is: it is shown once the reset is done.
    terminal.write("\x1bc" + REVERSE_WRAP, () => terminal._core._showCursor());
    // The live region holds this game alone, whatever the last one left.
    clearTimeout(logTimer);
    spoken = "";
    log.replaceChildren();
    hint.hidden = true;
    field.value = "";
    field.readOnly = false;
    again.hidden = true;
    field.focus();
    gameModule.then((module) => host.run(module)).then((status) => {
      if (game === run) {
        finish(status);
      }
    }, (error) => {
      if (!cannotRun) {
        console.error(error);
      }
      if (game === run) {
        finish(undefined);
      }
    });
  }

  again.addEventListener("click", start);
  // A click or a tap on the terminal gives the field the keyboard (on a
  // phone, its on-screen one); a selection made there stays.
  box.addEventListener("click", () => field.focus({ preventScroll: true }));
  // The field sits at the cursor, where an input method shows what it is
  // composing.
  // (Once a frame at most, however often the cursor moves.)
  let placing = false;
  function place() {
    if (placing) {
      return;
    }
    placing = true;
    requestAnimationFrame(() => {
      placing = false;
      const { width, height } = cell(terminal.options.fontSize);
      const buffer = terminal.buffer.active;
      field.style.left = Math.min(buffer.cursorX, terminal.cols - 1) * width +
        "px";
      field.style.top = buffer.cursorY * height + "px";
      field.style.height = height + "px";
    });
  }
  terminal.onCursorMove(place);
  terminal.onResize(place);

  function copy(text) {
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).catch(() => copyByCommand(text));
    } else {
      copyByCommand(text);
    }
  }

  // Where the Clipboard API is not open to the page (a file in some
  // browsers), copying from a selected text field still is.
  function copyByCommand(text) {
    const spare = document.createElement("textarea");
    spare.value = text;
    spare.setAttribute("aria-hidden", "true");
    spare.className = "offscreen";
    document.body.append(spare);
    spare.select();
    document.execCommand("copy");
    spare.remove();
    field.focus({ preventScroll: true });
  }

  // The terminal takes the room it has, as a terminal window does: at most
  // 80 columns, at a font of 14 to 16 px, and the rows that fill the
  // visible height (the visual viewport, so an on-screen keyboard keeps the
  // prompt in view) beside the room for Play again.
  const screen = document.getElementById("screen");
  const buttonRow = again.parentElement;
  // The box xterm.js draws a character in at SIZE px; a size it does not
  // have is scaled from the one it has, so that fitting changes the font
  // only when the size it needs changes.
  function cell(size) {
    const { width, height } =
      terminal._core._renderService.dimensions.css.cell;
    const scale = size / terminal.options.fontSize;
    return { width: width * scale, height: height * scale };
  }
  // Room kept around the terminal for its focus ring (its outline and
  // offset in page.css); Play again's lies in the page's bottom padding.
  const RING = 4;
  function fit() {
    // The terminal's scroll bar, where it takes room (not where it
    // overlays, as on phones), goes beside the columns, not over them.
    const viewport = terminal.element.querySelector(".xterm-viewport");
    const gutter = viewport.offsetWidth - viewport.clientWidth;
    if ((parseFloat(terminal.element.style.paddingRight) || 0) !== gutter) {
      terminal.element.style.paddingRight = gutter + "px";
    }
    const room = screen.clientWidth - 2 * RING - gutter;
    const size = Math.max(14, Math.min(16, Math.floor(16 * room /
                                                      (80 * cell(16).width))));
    if (size !== terminal.options.fontSize) {
      terminal.options.fontSize = size;
    }
    const { width, height } = cell(size);
    const view = window.visualViewport;
    const row = getComputedStyle(buttonRow);
    const below = parseFloat(row.marginTop) + buttonRow.offsetHeight +
      parseFloat(row.marginBottom) +
      parseFloat(getComputedStyle(buttonRow.parentElement).paddingBottom);
    const tall = (view ? view.height : window.innerHeight) -
      (screen.getBoundingClientRect().top + window.scrollY) - 2 * RING -
      below;
    const cols = Math.max(20, Math.min(80, Math.floor(room / width)));
    const rows = Math.max(5, Math.floor(tall / height));
    if (cols !== terminal.cols || rows !== terminal.rows) {
      terminal.resize(cols, rows);
    }
  }
  window.addEventListener("resize", fit);
  window.visualViewport?.addEventListener("resize", fit);
  fit();

  // In forced colours (Windows' high contrast, a browser's own colours) the
  // terminal is drawn in the system's: the cursor and a selection as it
  // draws text and a selection. Left to the browser, the page's colours
  // would be overridden piecemeal, the cursor black on black.
  const forced = window.matchMedia?.("(forced-colors: active)");
  function colours() {
    if (!forced?.matches) {
      if (terminal.options.theme !== THEME) {
        terminal.options.theme = THEME;
      }
      return;
    }
    const probe = document.body.appendChild(document.createElement("i"));
    probe.style.forcedColorAdjust = "none";
    const system = (name) => {
      probe.style.color = name;
      return getComputedStyle(probe).color;
    };
    terminal.options.theme = { background: system("Canvas"),
      foreground: system("CanvasText"), cursor: system("CanvasText"),
      cursorAccent: system("Canvas"), selectionBackground: system("Highlight"),
      selectionForeground: system("HighlightText") };
    probe.remove();
  }
  forced?.addEventListener("change", colours);
  colours();

  // Once the story has scrolled off the top, the page says how to scroll
  // back through it.
  const hint = document.getElementById("hint");
  terminal.onScroll(() => {
    hint.hidden = terminal.buffer.active.baseY === 0;
  });

  // For the tests: the terminal, the state of the game on it, a promise
  // of the moment it waits for input ("prompt") or has ended, and text
  // typed or pasted as a keyboard or the clipboard gives it.
  window.vask = {
    terminal,
    input: typed,
    paste: (text) => typed(text.replace(/\r?\n/g, "\r")),
    state: () => ({ ended: game.ended, status: game.status,
      most: { ...game.most, reads: game.host.mostReads() } }),
    waiting: () => new Promise((answer) => {
      game.waiters.push(answer);
      settle(game);
    }),
  };
  start();
})();
