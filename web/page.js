// The page: xterm.js as the terminal, a line discipline like a terminal's in
// canonical mode between it and the game, and the WASI host that runs the
// game. The page writes nothing into the terminal but what a terminal would
// show: the game's output and the echo of what is typed.
"use strict";

(function () {
  const CTRL_C = "\x03";
  const CTRL_D = "\x04";
  const CTRL_U = "\x15";
  const BACKSPACE = ["\x7f", "\b"];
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

  // Erases the last character of the line being typed; returns the echo.
  function eraseOne() {
    const ch = game.line.pop();
    if (ch === undefined) {
      return "";
    }
    const cells = echoOf(ch).length;
    return "\b".repeat(cells) + " ".repeat(cells) + "\b".repeat(cells);
  }

  // Hands the line typed so far to the game, with END appended.
  function send(end) {
    game.host.input(encoder.encode(game.line.join("") + end));
    game.line = [];
  }

  // Takes typed (or pasted) text as a terminal's line discipline does.
  function discipline(data) {
    let echo = "";
    for (const ch of data) {
      if (ch === "\r" || ch === "\n") {
        echo += "\r\n";
        send("\n");
      } else if (BACKSPACE.includes(ch)) {
        echo += eraseOne();
      } else if (ch === CTRL_U) {
        while (game.line.length) {
          echo += eraseOne();
        }
      } else if (ch === CTRL_D) {
        if (game.line.length) {
          send("");
        } else {
          game.host.endInput();
        }
      } else if (ch === CTRL_C) {
        echo += "^C";
        game.host.kill();
        break;
      } else {
        echo += echoOf(ch);
        game.line.push(ch);
      }
    }
    if (echo) {
      terminal.write(echo);
    }
  }

  function finish(status) {
    game.ended = true;
    game.status = status;
    terminal.options.disableStdin = true;
    again.hidden = false;
  }

  function start() {
    const host = createWasiHost((bytes) => terminal.write(bytes));
    game = { host, line: [], ended: false, status: undefined };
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
    if (game && !game.ended) {
      discipline(data);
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
