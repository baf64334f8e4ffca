// One game after another on the page: the game's module run by the WASI
// host, its output drawn as text, what is typed taken through the line
// discipline, and the end, after which Play again (AGAIN) has the focus.
// PAGE holds the parts it plays on: writer (writer.js, the one way into
// the terminal), field, line, live (the live region), again, save
// (the button that saves the story), hint, and module (a promise of the
// compiled game).
import { createWasiHost } from "../host/wasi-host.js";
import { CTRL_BACKSLASH, CTRL_C, createDiscipline } from "./discipline.js";
import { createOutput } from "./output.js";
import { createPacing } from "./pacing.js";
import { visible } from "./visible.js";

// The module's functions take G, the games: PAGE's parts, GAME (the run
// being played: its host, output, pacing, whether it was killed, has
// exited and has ended, its status and those waiting on it), and the
// LISTENERS told what the game writes, as text (the tests), and the
// CHANGES told when a game starts or ends.

// Answers those that wait for the game to wait (the tests), once it
// waits for input that has not come, or has ended, with all it wrote on
// the screen.
function settle(g, run) {
  if (!run.waiters.length || run.pacing.busy() || run.output.busy() ||
      !(run.ended || run.host.waiting())) {
    return;
  }
  const waiters = run.waiters.splice(0);
  // Once the terminal has parsed it all and drawn it (in the frame its
  // parse asked for; a hidden page draws no frames, nor xterm.js there).
  g.writer.after(() => {
    const answer = () => {
      for (const waiter of waiters) waiter(run.ended ? "ended" : "prompt");
    };
    if (document.hidden) answer();
    else requestAnimationFrame(answer);
  });
}

// Ends the game at once, showing ECHO: nothing of it is written after.
function kill(g, run, echo) {
  run.killed = true;
  run.pacing.stop();
  run.output.stop();
  g.line.drawAtEnd();
  g.writer.echo(echo);
  g.live.speak(echo);
  run.host.kill();
  // A game that has exited, what it wrote still being drawn, ends here:
  // the rest of its output, which would have ended it, is dropped.
  if (run.exited && g.game === run) finish(g, run);
}

// The game has exited (with RUN.status) and all it wrote is shown.
function finish(g, run) {
  run.ended = true;
  g.line.clear();
  // Nothing invites typing once the game has ended: the field leaves the
  // Tab order and what a screen reader offers, and the terminal draws no
  // cursor (a reset brings it back).
  g.field.readOnly = true;
  g.field.hidden = true;
  g.writer.hideCursor();
  settle(g, run);
  // The game's last words are heard before Play again is.
  g.live.flush();
  g.again.hidden = false;
  g.save.show();
  // The keyboard goes on to what comes next: Enter plays again.
  g.again.focus();
  g.again.scrollIntoView({ block: "nearest" });
  for (const change of g.changes) change();
}

// Draws TEXT, output of the game. Output that comes while a line is being
// typed follows the line, whose part drawn so far stays where it is, as on
// a terminal. The game's output is text: a control character in it (a
// name written back) is drawn, never obeyed.
function show(g, text) {
  const shown = visible(text);
  const rest = g.line.output(shown);
  if (rest) g.writer.echo(rest);
  g.writer.output(shown);
  g.live.speak(text);
  for (const listener of g.listeners) listener(text);
}

// A new run of the game, not started: its host, its output drawn, and what
// is typed paced into the line discipline, which hands it to the host.
function newRun(g) {
  const run = { killed: false, exited: false, ended: false,
                status: undefined, waiters: [] };
  run.output = createOutput((text) => show(g, text), () => {
    if (!run.exited) settle(g, run);
    else if (g.game === run) finish(g, run);
  });
  run.host = createWasiHost((bytes) => run.output.push(bytes),
                            { onWait: () => settle(g, run) });
  const discipline = createDiscipline(g.line, g.writer.echo, {
    give(parts, heard) {
      for (const part of parts) run.host.input(part);
      if (heard) g.live.speak(heard);
    },
    endInput: () => run.host.endInput(),
    kill: (echo) => kill(g, run, echo),
  });
  run.pacing = createPacing(discipline.take, () => settle(g, run));
  return run;
}

// Starts a game: the terminal anew, after anything of the last game still
// queued there, not before it; the field takes the keyboard at once.
function start(g) {
  const run = newRun(g);
  g.game = run;
  g.writer.reset();
  // The live region holds this game alone, whatever the last one left.
  g.live.clear();
  g.hint.hidden = true;
  g.line.reset();
  g.field.readOnly = false;
  g.field.hidden = false;
  g.field.focus();
  // Play again goes once the field's focus has been told: told that the
  // focused button has gone first, a screen reader (Orca in Firefox) takes
  // the field's focus as nothing new and stays in its browse mode, where
  // the answers typed are its own keys.
  const hide = () => {
    if (g.game !== run || run.ended) return;
    g.again.hidden = true;
    g.save.hide();
  };
  if (document.hidden) hide();
  else requestAnimationFrame(() => setTimeout(hide));
  for (const change of g.changes) change();
  // The end is shown once all the game wrote has been.
  const exit = (status) => {
    run.exited = true;
    run.status = status;
    if (g.game === run && !run.output.busy()) finish(g, run);
  };
  g.module.then((module) => run.host.run(module)).then(exit, (error) => {
    if (!g.cannotRun()) console.error(error);
    exit(undefined);
  });
}

const taking = (game) => game && !game.ended && !game.killed;

// What keys pressed send, in order with text; a key's own Ctrl-C or
// Ctrl-\ at once, even while a paste is still being taken.
function keys(g, data) {
  if (!taking(g.game)) return;
  if (data === CTRL_C || data === CTRL_BACKSLASH) {
    kill(g, g.game, visible(data));
    return;
  }
  g.game.pacing.keys(data);
}

export function createGames(page) {
  const g = { ...page, game: null, listeners: [], changes: [] };
  return {
    start: () => start(g),
    keys: (data) => keys(g, data),
    // Text, however it came (an input method, a paste, a drop): every
    // character of it is text but its line ends, which are Enter.
    text: (data) => {
      if (taking(g.game)) g.game.pacing.text(data);
    },
    // Tells LISTENER(text) what the game writes from now on.
    onOutput: (listener) => g.listeners.push(listener),
    // Calls CHANGE() each time a game starts or ends.
    onChange: (change) => g.changes.push(change),
    // Whether the field's own edits are the game's now.
    playing: () => taking(g.game) && !g.game.pacing.busy(),
    // The state of the game, and the most work in one task: characters
    // taken and echoed, reads served, bytes of output shown.
    state: () => ({ ended: g.game.ended, status: g.game.status,
      most: { taken: g.game.pacing.most(), echoed: g.writer.mostEchoed(),
              reads: g.game.host.mostReads(), shown: g.game.output.most() } }),
    // A promise of the moment the game waits for input ("prompt") or has
    // ended ("ended").
    waiting: () => new Promise((answer) => {
      g.game.waiters.push(answer);
      settle(g, g.game);
    }),
  };
}
