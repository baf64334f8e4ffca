// One game after another on the page: the game's module run by the WASI
// host, its output drawn as text (output.js, then SCREEN, screen.js), what
// is typed taken through the line discipline into the line and to the host,
// and the end, after which Play again (AGAIN) has the focus. This module
// wires each run, hands what is typed to the running one, and hears only
// its news back (it waits, it was killed, all it wrote is shown): no text
// comes back through here. PAGE holds the parts it plays on:
// writer (writer.js, the one way into the terminal), line (line.js), screen,
// live (the live region), again, save (the button that saves the story),
// hint, and module (a promise of the compiled game).
import { createWasiHost } from "../host/wasi-host.js";
import { CTRL_BACKSLASH, CTRL_C, createDiscipline } from "./discipline.js";
import { createOutput } from "./output.js";
import { createPacing } from "./pacing.js";

// The module's functions take G, the games: PAGE's parts, GAME (the run
// being played: its host, output, discipline, pacing, whether it was
// killed, has exited and has ended, its status and those waiting on it),
// and the CHANGES told when a game starts or ends.

/**
 * Answers those that wait for the game to wait (the tests), once it
 * waits for input that has not come, or has ended, with all it wrote on
 * the screen.
 * @param {G} g
 * @param {Run} run
 */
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

/**
 * The game was killed: nothing of it is written after.
 * @param {G} g
 * @param {Run} run
 */
function killed(g, run) {
  run.killed = true;
  run.pacing.stop();
  run.output.stop();
  // A game that has exited, what it wrote still being drawn, ends here:
  // the rest of its output, which would have ended it, is dropped.
  if (run.exited && g.game === run) finish(g, run);
}

/**
 * The game has exited (with RUN.status) and all it wrote is shown.
 * @param {G} g
 * @param {Run} run
 */
function finish(g, run) {
  run.ended = true;
  // Nothing invites typing once the game has ended: the field goes, and
  // the terminal draws no cursor (a reset brings it back).
  g.line.close();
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

/**
 * A new run of the game, not started: its host, its output drawn, and what
 * is typed paced into the line discipline, which hands it to the host.
 * @param {G} g
 */
function newRun(g) {
  const output = createOutput(g.screen.show, () => {
    if (!run.exited) settle(g, run);
    else if (g.game === run) finish(g, run);
  });
  const host = createWasiHost((bytes) => output.push(bytes),
                              { onWait: () => settle(g, run) });
  const discipline = createDiscipline({ line: g.line, writer: g.writer,
    live: g.live, host, killed: () => killed(g, run) });
  /** @type {Run} */
  const run = { killed: false, exited: false, ended: false,
                status: undefined, waiters: [], output, host, discipline,
                pacing: createPacing(discipline.take, () => settle(g, run)) };
  return run;
}

/**
 * Starts a game: the terminal anew, after anything of the last game still
 * queued there, not before it.
 * @param {G} g
 */
function start(g) {
  const run = newRun(g);
  g.game = run;
  g.writer.reset();
  // The live region holds this game alone, whatever the last one left.
  g.live.clear();
  g.hint.hidden = true;
  // The field takes typing and the keyboard at once.
  g.line.reset();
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
  const exit = (/** @type {number | null | undefined} */ status) => {
    run.exited = true;
    run.status = status;
    if (g.game === run && !run.output.busy()) finish(g, run);
  };
  g.module.then((module) => run.host.run(module)).then(exit, (error) => {
    if (!g.cannotRun()) console.error(error);
    exit(undefined);
  });
}

/**
 * Whether GAME takes what is typed.
 * @param {Run | null} game
 * @returns {game is Run}
 */
const taking = (game) => game !== null && !game.ended && !game.killed;

/**
 * The run being played: there is one from the first start on.
 * @param {G} g
 */
const current = (g) => /** @type {Run} */ (g.game);

/**
 * What keys pressed send, in order with text; a key's own Ctrl-C or
 * Ctrl-\ at once, even while a paste is still being taken.
 * @param {G} g
 * @param {string} data
 */
function keys(g, data) {
  if (!taking(g.game)) return;
  if (data === CTRL_C || data === CTRL_BACKSLASH) {
    g.game.discipline.take(data);
    return;
  }
  g.game.pacing.keys(data);
}

/**
 * The games played on PAGE.
 * @param {PageParts} page
 */
export function createGames(page) {
  /** @type {G} */
  const g = { ...page, game: null, changes: [] };
  return {
    start: () => start(g),
    keys: (/** @type {string} */ data) => keys(g, data),
    // Text, however it came (an input method, a paste, a drop): every
    // character of it is text but its line ends, which are Enter.
    text: (/** @type {string} */ data) => {
      if (taking(g.game)) g.game.pacing.text(data);
    },
    // Calls CHANGE() each time a game starts or ends.
    onChange: (/** @type {() => void} */ change) => g.changes.push(change),
    // Whether the field's own edits are the game's now.
    playing: () => taking(g.game) && !g.game.pacing.busy(),
    // The state of the game, and the most work in one task: characters
    // taken and echoed, reads served, bytes of output shown.
    state: () => {
      const run = current(g);
      return { ended: run.ended, status: run.status,
        most: { taken: run.pacing.most(), echoed: g.writer.mostEchoed(),
                reads: run.host.mostReads(), shown: run.output.most() } };
    },
    // A promise of the moment the game waits for input ("prompt") or has
    // ended ("ended").
    waiting: () => new Promise((/** @type {(ending: Ending) => void} */
      answer) => {
      const run = current(g);
      run.waiters.push(answer);
      settle(g, run);
    }),
  };
}
