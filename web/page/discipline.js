// A terminal's line discipline in canonical mode, between what is typed
// and the game: Enter hands the line on, Backspace and Ctrl-U erase, Ctrl-D
// hands the line over as it is (on an empty line the input ends), Ctrl-C
// and Ctrl-\ end the game. LINE is the line being typed (line.js); the
// game's side: give(parts, heard) hands on the byte arrays PARTS, of which
// HEARD is what a screen reader is told, endInput(), kill(echo).
import { HEARD_MOST } from "./live-region.js";

export const CTRL_C = "\x03";
export const CTRL_D = "\x04";
export const CTRL_U = "\x15";
export const CTRL_BACKSLASH = "\x1c"; // a terminal's quit
const BACKSPACE = ["\x7f", "\b"];
const CONTROL = /[\x00-\x1f\x7f]/g;
// In text only the line's end acts (pacing.js makes every line end a CR).
const LINE_END = /\r/g;
const encoder = new TextEncoder();

// Enter: the line, and its end, go to the game; the cursor to the next
// line, as a terminal echoes it. D is the discipline: {line, write, game}.
function enter({ line, write, game }) {
  line.drawAtEnd();
  write(line.moveToEnd() + "\r\n");
  game.give(line.bytes("\n"), line.heard(HEARD_MOST) + "\n");
  line.newline();
}

// Ctrl-D: the line typed so far goes to the game as it is; on an empty
// line the input ends.
function handOver({ line, write, game }) {
  line.drawAtEnd();
  if (line.empty()) {
    game.endInput();
    return;
  }
  write(line.moveToEnd());
  game.give(line.bytes(""), line.heard(HEARD_MOST));
  line.clear();
}

// Acts on the control character CH as its key does; returns false once
// the game is killed.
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
    d.game.kill(line.echoOf(ch));
    return false;
  } else {
    line.insert(ch);
  }
  return true;
}

// What a take has gathered and not yet done (RUN: {plain, echo, given}):
// the whole lines echoed and handed on, in order, then the plain text put
// into the line.
function flush({ line, write, game }, run) {
  if (run.echo) {
    write(run.echo);
    line.newline();
  }
  if (run.given) game.give([encoder.encode(run.given)], run.given);
  if (run.plain) line.insert(run.plain);
  run.plain = run.echo = run.given = "";
}

// Takes DATA, keys pressed or (AS_TEXT) text however it came: runs of
// plain characters at once, control characters one by one, acting as
// keys only when they are keys (in text they are text, shown as ^X); the
// terminal is brought up to it once. A whole line typed into an empty
// line (most of a long paste) is echoed and handed on without the field.
// Returns false once the game is killed.
function take(d, data, asText = false) {
  const acting = asText ? LINE_END : CONTROL;
  // Typed since the field was brought up to it; whole lines gathered.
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
      run.echo += d.line.echoOf(run.plain) + "\r\n";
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

export function createDiscipline(line, write, game) {
  const d = { line, write, game };
  return { take: (data, asText) => take(d, data, asText) };
}
