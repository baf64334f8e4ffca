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

  // The module is inlined as base64: decode it in a plain loop, which is
  // many times faster than a callback a byte.
  const binary = atob(GAME_WASM);
  const wasm = new Uint8Array(binary.length);
  for (let n = 0; n < binary.length; n++) {
    wasm[n] = binary.charCodeAt(n);
  }
  const gameModule = WebAssembly.compile(wasm);
  const again = document.getElementById("again");
  const box = document.getElementById("terminal");
  const log = document.getElementById("log");
  const terminal = new Terminal({
    cols: 80,
    rows: 24,
    fontSize: 16,
    convertEol: true,
    scrollback: 100000,
    theme: { background: "#161412", foreground: "#f2efe8" },
  });
  terminal.open(box);
  terminal.textarea.setAttribute("aria-label", "Your answer to the game");

  let game = null;

  // What a character looks like when echoed: control characters as ^X, as
  // a terminal with echoctl shows them.
  function echoOf(ch) {
    const code = ch.codePointAt(0);
    if (code < 32) {
      return "^" + String.fromCharCode(code + 64);
    }
    return ch;
  }

  // Erases the last character of the line being typed; returns the echo,
  // which takes back a ^X's two cells and any other character's one.
  function eraseOne() {
    const line = game.line;
    if (!line) {
      return "";
    }
    const low = line.charCodeAt(line.length - 1);
    const size = low >= 0xdc00 && low <= 0xdfff && line.length > 1 ? 2 : 1;
    game.line = line.slice(0, -size);
    return line.charCodeAt(line.length - 1) < 32 ? "\b\b  \b\b" : "\b \b";
  }

  // Hands TEXT, lines ended or handed over by Ctrl-D, to the game.
  function give(text) {
    if (text) {
      game.host.input(encoder.encode(text));
      speak(text);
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
  function speak(text) {
    if (!spoken) {
      setTimeout(flushLog, 100);
    }
    if (spoken.length <= LOG_CHUNK) {
      spoken += text.slice(0, LOG_CHUNK + 1);
    }
  }
  function flushLog() {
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
    terminal.write(echo);
    speak(echo.slice(echo.lastIndexOf("\n") + 1));
    game.host.kill();
  }

  // Takes typed (or pasted) text as a terminal's line discipline does:
  // runs of plain characters at once, control characters one by one.
  function discipline(data) {
    let echo = "";
    // What is handed to the game, in one piece for all the lines of DATA.
    let given = "";
    for (let at = 0; at < data.length;) {
      CONTROL.lastIndex = at;
      const found = CONTROL.exec(data);
      const end = found ? found.index : data.length;
      if (end > at) {
        const run = data.slice(at, end);
        game.line += run;
        echo += run;
      }
      if (!found) {
        break;
      }
      at = end + 1;
      const ch = found[0];
      if (ch === "\r" || ch === "\n") {
        echo += "\r\n";
        given += game.line + "\n";
        game.line = "";
      } else if (BACKSPACE.includes(ch)) {
        echo += eraseOne();
      } else if (ch === CTRL_U) {
        while (game.line) {
          echo += eraseOne();
        }
      } else if (ch === CTRL_D) {
        if (game.line) {
          given += game.line;
          game.line = "";
        } else {
          give(given);
          given = "";
          game.host.endInput();
        }
      } else if (ch === CTRL_C || ch === CTRL_BACKSLASH) {
        kill(echo + echoOf(ch));
        return;
      } else {
        echo += echoOf(ch);
        game.line += ch;
      }
    }
    give(given);
    // In pieces, between which xterm.js can hand the page back.
    for (let at = 0; at < echo.length; at += ECHO_PIECE) {
      terminal.write(echo.slice(at, at + ECHO_PIECE));
    }
    game.most.taken = Math.max(game.most.taken, data.length);
    game.most.echoed = Math.max(game.most.echoed, echo.length);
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
      setTimeout(() => takeSlice(run), 0);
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
    if (data === CTRL_C || data === CTRL_BACKSLASH) {
      kill(echoOf(data));
      return;
    }
    game.pending.push(data);
    if (game.pending.length === 1) {
      takeSlice(game);
    }
  }

  function finish(status) {
    game.ended = true;
    game.status = status;
    settle(game);
    terminal.options.disableStdin = true;
    again.hidden = false;
    // The keyboard goes on to what comes next: Enter plays again.
    again.focus();
    again.scrollIntoView({ block: "nearest" });
  }

  function start() {
    // A long write goes in pieces, between which xterm.js lets the page
    // run.
    const decoder = new TextDecoder();
    const host = createWasiHost((bytes) => {
      for (let at = 0; at < bytes.length; at += SLICE) {
        terminal.write(bytes.subarray(at, at + SLICE));
      }
      speak(decoder.decode(bytes, { stream: true }));
    }, { onWait: () => settle(run) });
    game = { host, line: "", pending: [], killed: false, ended: false,
             status: undefined, waiters: [],
             // The most work in one task: characters taken and echoed.
             most: { taken: 0, echoed: 0 } };
    // A full reset (RIS) in the terminal's stream, after anything of the
    // last game still queued there, not before it.
    terminal.write("\x1bc");
    log.replaceChildren();
    terminal.options.disableStdin = false;
    again.hidden = true;
    terminal.focus();
    const run = game;
    gameModule.then((module) => host.run(module)).then((status) => {
      if (game === run) {
        finish(status);
      }
    }, (error) => {
      console.error(error);
      if (game === run) {
        finish(undefined);
      }
    });
  }

  terminal.onData((data) => {
    if (game && !game.ended && !game.killed) {
      typed(data);
    }
  });
  again.addEventListener("click", start);
  // A tap on the terminal brings up the on-screen keyboard.
  box.addEventListener("click", () => terminal.focus());

  // Keys that are the page's, not the game's: Tab moves the focus on, as
  // everywhere else on a page (Space separates answers just as well);
  // Ctrl+C (Cmd+C) with text selected, and Ctrl+Shift+C, copy it;
  // Ctrl+V and Cmd+V paste, as Ctrl+Shift+V and Shift+Insert do.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") {
      return true;
    }
    const key = event.key.toLowerCase();
    const command = event.ctrlKey || event.metaKey;
    if (key === "tab") {
      return false;
    }
    if (command && key === "c" && (event.shiftKey || terminal.hasSelection())) {
      copy(terminal.getSelection());
      event.preventDefault();
      return false;
    }
    return !(command && key === "v");
  });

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
    const field = document.createElement("textarea");
    field.value = text;
    field.setAttribute("aria-hidden", "true");
    field.className = "offscreen";
    document.body.append(field);
    field.select();
    document.execCommand("copy");
    field.remove();
    terminal.focus();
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
  function fit() {
    const room = screen.clientWidth;
    const size = Math.max(14, Math.min(16, Math.floor(16 * room /
                                                      (80 * cell(16).width))));
    if (size !== terminal.options.fontSize) {
      terminal.options.fontSize = size;
    }
    const { width, height } = cell(size);
    const view = window.visualViewport;
    const tall = (view ? view.height : window.innerHeight) -
      screen.getBoundingClientRect().top - window.scrollY -
      buttonRow.offsetHeight - 16;
    const cols = Math.max(20, Math.min(80, Math.floor(room / width)));
    const rows = Math.max(5, Math.floor(tall / height));
    if (cols !== terminal.cols || rows !== terminal.rows) {
      terminal.resize(cols, rows);
    }
  }
  window.addEventListener("resize", fit);
  window.visualViewport?.addEventListener("resize", fit);
  fit();

  // For the tests: the terminal, the state of the game on it, and a
  // promise of the moment it waits for input ("prompt") or has ended.
  window.vask = {
    terminal,
    state: () => ({ ended: game.ended, status: game.status,
      most: { ...game.most, reads: game.host.mostReads() } }),
    waiting: () => new Promise((answer) => {
      game.waiters.push(answer);
      settle(game);
    }),
  };
  start();
})();
