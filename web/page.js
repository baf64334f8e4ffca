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
  const terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true,
    scrollback: 100000,
    theme: { background: "#161412", foreground: "#f2efe8" },
  });
  terminal.open(box);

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

  // Hands the line typed so far to the game, with END appended.
  function send(end) {
    game.host.input(encoder.encode(game.line + end));
    game.line = "";
  }

  // Ends the game at once, showing ECHO: nothing of it is written after.
  function kill(echo) {
    game.killed = true;
    game.pending = [];
    terminal.write(echo);
    game.host.kill();
  }

  // Takes typed (or pasted) text as a terminal's line discipline does:
  // runs of plain characters at once, control characters one by one.
  function discipline(data) {
    let echo = "";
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
        send("\n");
      } else if (BACKSPACE.includes(ch)) {
        echo += eraseOne();
      } else if (ch === CTRL_U) {
        while (game.line) {
          echo += eraseOne();
        }
      } else if (ch === CTRL_D) {
        if (game.line) {
          send("");
        } else {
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
    if (echo) {
      terminal.write(echo);
    }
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
    }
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
    terminal.options.disableStdin = true;
    again.hidden = false;
  }

  function start() {
    // A long write goes in pieces, between which xterm.js lets the page
    // run.
    const host = createWasiHost((bytes) => {
      for (let at = 0; at < bytes.length; at += SLICE) {
        terminal.write(bytes.subarray(at, at + SLICE));
      }
    });
    game = { host, line: "", pending: [], killed: false, ended: false,
             status: undefined };
    terminal.reset();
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

  // 80 columns must fit a phone's screen: scale the terminal down to it.
  function fit() {
    box.style.transform = "";
    const width = box.offsetWidth;
    const room = document.getElementById("screen").clientWidth;
    const scale = Math.min(1, room / width);
    box.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
    document.getElementById("screen").style.height =
      box.offsetHeight * scale + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // For the tests: the terminal and the state of the game on it.
  window.vask = {
    terminal,
    state: () => ({ ended: game.ended, status: game.status }),
  };
  start();
})();
