// What the terminal is given to draw: text, never commands. The game writes
// plain text and line ends, and its only bytes from outside are what the
// player typed, written back; so every other control character (C0 but the
// line end, DEL, and C1) is drawn in a visible form, as `cat -v` and a
// terminal's echoctl show them: ^X for C0 and DEL (^?), M-^X for C1.
const CONTROLS = /[\x00-\x09\x0b-\x1f\x7f-\x9f]/g;

/**
 * The visible form of one control character CH.
 * @param {string} ch
 */
export function visibleForm(ch) {
  const code = ch.charCodeAt(0);
  if (code === 0x7f) return "^?";
  if (code >= 0x80) return "M-^" + String.fromCharCode(code - 0x80 + 64);
  return "^" + String.fromCharCode(code + 64);
}

/**
 * TEXT without its control characters but "\n", as a screen reader is
 * told it.
 * @param {string} text
 */
export function withoutControls(text) {
  return text.replace(CONTROLS, "");
}

// A UTF-16 half without its other half, which the game is given as U+FFFD
// (the host's encoder makes it so), and so is drawn so.
const LONE_HALF = new RegExp("[\\ud800-\\udbff](?![\\udc00-\\udfff])|" +
                             "(?<![\\ud800-\\udbff])[\\udc00-\\udfff]", "g");

/**
 * TEXT with every control character but "\n" in its visible form, and
 * every lone surrogate as U+FFFD.
 * @param {string} text
 */
export function visible(text) {
  return text.replace(CONTROLS, visibleForm).replace(LONE_HALF, "\ufffd");
}

/**
 * Whether CH is drawn in a visible form rather than as itself.
 * @param {string} ch
 */
export function isControl(ch) {
  CONTROLS.lastIndex = 0;
  return CONTROLS.test(ch);
}
