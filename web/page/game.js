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

export function createGames(page) {
  const { writer, field, line, live, again, save, hint } = page;
  let game = null;
  // Those told what the game writes, as text (the tests), and those told
  // when a game starts or ends.
  const listeners = [];
  const changes = [];

  // Answers those that wait for the game to wait (the tests), once it
  // waits for input that has not come, or has ended, with all it wrote on
  // the screen.
  function settle(run) {
    if (!run.waiters.length || run.pacing.busy() || run.output.busy() ||
        !(run.ended || run.host.waiting())) {
      return;
    }
    const waiters = run.waiters.splice(0);
    // Once the terminal has parsed it all and drawn it (in the frame its
    // parse asked for; a hidden page draws no frames, nor xterm.js there).
    writer.after(() => {
      const answer = () => {
        for (const waiter of waiters) waiter(run.ended ? "ended" : "prompt");
      };
      if (document.hidden) answer();
      else requestAnimationFrame(answer);
    });
  }

  // Ends the game at once, showing ECHO: nothing of it is written after.
  function kill(run, echo) {
    run.killed = true;
    run.pacing.stop();
    run.output.stop();
    line.drawAtEnd();
    writer.echo(echo);
    live.speak(echo);
    run.host.kill();
    // A game that has exited, what it wrote still being drawn, ends here:
    // the rest of its output, which would have ended it, is dropped.
    if (run.exited && game === run) finish(run);
  }

  // The game has exited (with RUN.status) and all it wrote is shown.
  function finish(run) {
    run.ended = true;
    line.clear();
    // Nothing invites typing once the game has ended: the field leaves the
    // Tab order and what a screen reader offers, and the terminal draws no
    // cursor (a reset brings it back).
    field.readOnly = true;
    field.hidden = true;
    writer.hideCursor();
    settle(run);
    // The game's last words are heard before Play again is.
    live.flush();
    again.hidden = false;
    save.show();
    // The keyboard goes on to what comes next: Enter plays again.
    again.focus();
    again.scrollIntoView({ block: "nearest" });
    for (const change of changes) change();
  }

  function start() {
    // Output that comes while a line is being typed follows the line, whose
    // part drawn so far stays where it is, as on a terminal. The game's
    // output is text: a control character in it (a name written back) is
    // drawn, never obeyed.
    const output = createOutput((text) => {
      const shown = visible(text);
      const rest = line.output(shown);
      if (rest) writer.echo(rest);
      writer.output(shown);
      live.speak(text);
      for (const listener of listeners) listener(text);
    }, () => {
      if (!run.exited) settle(run);
      else if (game === run) finish(run);
    });
    const host = createWasiHost((bytes) => output.push(bytes),
                                { onWait: () => settle(run) });
    const run = { host, output, killed: false, exited: false, ended: false,
                  status: undefined, waiters: [] };
    const discipline = createDiscipline(line, writer.echo, {
      give(parts, heard) {
        for (const part of parts) host.input(part);
        if (heard) live.speak(heard);
      },
      endInput: () => host.endInput(),
      kill: (echo) => kill(run, echo),
    });
    run.pacing = createPacing(discipline.take, () => settle(run));
    game = run;
    // The terminal anew, after anything of the last game still queued
    // there, not before it; the field takes the keyboard at once.
    writer.reset();
    // The live region holds this game alone, whatever the last one left.
    live.clear();
    hint.hidden = true;
    line.reset();
    field.readOnly = false;
    field.hidden = false;
    again.hidden = true;
    save.hide();
    field.focus();
    for (const change of changes) change();
    // The end is shown once all the game wrote has been.
    const exit = (status) => {
      run.exited = true;
      run.status = status;
      if (game === run && !output.busy()) finish(run);
    };
    page.module.then((module) => host.run(module)).then(exit, (error) => {
      if (!page.cannotRun()) console.error(error);
      exit(undefined);
    });
  }

  const taking = () => game && !game.ended && !game.killed;

  // What keys pressed send, in order with text; a key's own Ctrl-C or
  // Ctrl-\ at once, even while a paste is still being taken.
  function keys(data) {
    if (!taking()) return;
    if (data === CTRL_C || data === CTRL_BACKSLASH) {
      kill(game, visible(data));
      return;
    }
    game.pacing.keys(data);
  }

  // Text, however it came (an input method, a paste, a drop): every
  // character of it is text but its line ends, which are Enter.
  function text(data) {
    if (taking()) game.pacing.text(data);
  }

  return {
    start,
    keys,
    text,
    // Tells LISTENER(text) what the game writes from now on.
    onOutput: (listener) => listeners.push(listener),
    // Calls CHANGE() each time a game starts or ends.
    onChange: (change) => changes.push(change),
    // Whether the field's own edits are the game's now.
    playing: () => game && !game.ended && !game.killed && !game.pacing.busy(),
    // The state of the game, and the most work in one task: characters
    // taken and echoed, reads served, bytes of output shown.
    state: () => ({ ended: game.ended, status: game.status,
      most: { taken: game.pacing.most(), echoed: writer.mostEchoed(),
              reads: game.host.mostReads(), shown: game.output.most() } }),
    // A promise of the moment the game waits for input ("prompt") or has
    // ended ("ended").
    waiting: () => new Promise((answer) => {
      game.waiters.push(answer);
      settle(game);
    }),
  };
}
