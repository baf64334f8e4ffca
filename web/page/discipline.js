// A terminal's line discipline in canonical mode, between what is typed
// and the game: Enter hands the line on, Backspace and Ctrl-U erase, Ctrl-D
// hands the line over as it is (on an empty line the input ends), Ctrl-C
// and Ctrl-\ end the game. What is typed goes one way: into LINE (line.js),
// and the line's Enter to the game's HOST (host/wasi-host.js), what is handed
// on told to a screen reader (LIVE); the echo goes to WRITER (writer.js).
// Only the news that the game was killed goes back, to killed().
import { HEARD_MOST } from "./live-region.js";
import { visible } from "./visible.js";

export const CTRL_C = "\x03";
export const CTRL_D = "\x04";
export const CTRL_U = "\x15";
export const CTRL_BACKSLASH = "\x1c"; // a terminal's quit
const BACKSPACE = ["\x7f", "\b"];
const CONTROL = /[\x00-\x1f\x7f]/g;
// In text only the line's end acts (pacing.js makes every line end a CR).
const LINE_END = /\r/g;
const encoder = new TextEncoder();

/**
 * What a take has gathered: the plain text for the line, and whole lines
 * typed into an empty line, their echo and what goes to the game.
 * @typedef {{ plain: string, echo: string, given: string }} Gathered
 */

/**
 * Enter: the line, and its end, go to the game; the cursor to the next
 * line, as a terminal echoes it. D is the discipline: {line, writer,
 * live, host, killed}.
 * @param {D} d
 */
function enter(d) {
  const { line } = d;
  line.drawAtEnd();
  d.writer.echo(line.moveToEnd() + "\r\n");
  give(d, line.bytes("\n"), line.heard(HEARD_MOST) + "\n");
  line.newline();
}

/**
 * Hands the byte arrays PARTS to the game, of which HEARD is what a screen
 * reader is told.
 * @param {D} d
 * @param {Uint8Array[]} parts
 * @param {string} heard
 */
function give({ host, live }, parts, heard) {
  for (const part of parts) host.input(part);
  if (heard) live.speak(heard);
}

/**
 * Ctrl-C or Ctrl-\ (CH): the game ends at once, the key shown.
 * @param {D} d
 * @param {string} ch
 */
function kill(d, ch) {
  const echo = visible(ch);
  d.line.drawAtEnd();
  d.writer.echo(echo);
  d.live.speak(echo);
  d.host.kill();
  d.killed();
}

/**
 * Ctrl-D: the line typed so far goes to the game as it is; on an empty
 * line the input ends.
 * @param {D} d
 */
function handOver(d) {
  const { line } = d;
  line.drawAtEnd();
  if (line.empty()) {
    d.host.endInput();
    return;
  }
  d.writer.echo(line.moveToEnd());
  give(d, line.bytes(""), line.heard(HEARD_MOST));
  line.clear();
}

/**
 * Acts on the control character CH as its key does; returns false once
 * the game is killed.
 * @param {D} d
 * @param {string} ch
 */
function act(d, ch) {
  const { line } = d;
  if (ch === "\r" || ch === "\n") {
    enter(d);
  } else if (BACKSPACE.includes(ch)) {
    line.backspace();
  } else if (ch === CTRL_U) {
    line.erase();
  } else if (ch === CTRL_D) {
    handOver(d);
  } else if (ch === CTRL_C || ch === CTRL_BACKSLASH) {
    kill(d, ch);
    return false;
  } else {
    line.insert(ch);
  }
  return true;
}

/**
 * What a take has gathered and not yet done (RUN: {plain, echo, given}):
 * the whole lines echoed and handed on, in order, then the plain text put
 * into the line.
 * @param {D} d
 * @param {Gathered} run
 */
function flush(d, run) {
  if (run.echo) {
    d.writer.echo(run.echo);
    d.line.newline();
  }
  if (run.given) give(d, [encoder.encode(run.given)], run.given);
  if (run.plain) d.line.insert(run.plain);
  run.plain = run.echo = run.given = "";
}

/**
 * Takes DATA, keys pressed or (AS_TEXT) text however it came: runs of
 * plain characters at once, control characters one by one, acting as
 * keys only when they are keys (in text they are text, shown as ^X); the
 * terminal is brought up to it once. A whole line typed into an empty
 * line (most of a long paste) is echoed and handed on without the field.
 * Returns false once the game is killed.
 * @param {D} d
 * @param {string} data
 */
function take(d, data, asText = false) {
  const acting = asText ? LINE_END : CONTROL;
  // Typed since the field was brought up to it; whole lines gathered.
  /** @type {Gathered} */
  const run = { plain: "", echo: "", given: "" };
  for (let at = 0; at < data.length;) {
    acting.lastIndex = at;
    const found = acting.exec(data);
    const end = found ? found.index : data.length;
    run.plain += data.slice(at, end);
    if (!found) {
      break;
    }
    at = end + 1;
    const ch = found[0];
    if ((ch === "\r" || ch === "\n") && d.line.empty()) {
      // Whole lines typed into an empty line skip the field.
      run.echo += visible(run.plain) + "\r\n";
      run.given += run.plain + "\n";
      run.plain = "";
      continue;
    }
    flush(d, run);
    if (!act(d, ch)) return false;
  }
  flush(d, run);
  d.line.draw();
  return true;
}

/**
 * The discipline between what is typed and the game's host: its parts D.
 * @param {D} d
 */
export function createDiscipline(d) {
  return { take: (/** @type {string} */ data, asText = false) =>
    take(d, data, asText) };
}
