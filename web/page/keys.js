// What a key pressed in the line's field does, as a terminal's keys do:
// Enter hands the line on, Ctrl+letters are typed as ^X (Ctrl-C, Ctrl-D,
// Ctrl-U and Ctrl-\ act on the game), but for those a text field has:
// select all, cut, copy, paste, undo, redo. Ctrl+C (Cmd+C) and
// Ctrl+Shift+C copy what is selected on the terminal, Shift+PageUp and
// Shift+PageDown scroll it. Tab moves the focus on, as everywhere on a
// page; the field's other keys (arrows, Home, End, Delete) edit the line
// and put nothing else into it.
const FIELD_KEYS = "axcvzy";

/**
 * The action of the keydown EVENT (its key and modifiers), given whether
 * the field and the terminal have a selection: {type: "type", data},
 * {type: "scroll", pages}, {type: "copy", from: "terminal" or "field"}, or
 * {type: "nothing"} (the key is the page's, but does nothing here); null
 * when the key is left to the field or the browser.
 * @param {KeyboardEvent} event
 * @param {{ fieldSelected: boolean, terminalSelected: boolean }} selected
 * @returns {{ type: "type", data: string } | { type: "scroll", pages: number }
 *   | { type: "copy", from: "terminal" | "field" } | { type: "nothing" }
 *   | null}
 */
export function keyAction(event, { fieldSelected, terminalSelected }) {
  if (event.isComposing || event.keyCode === 229 || event.altKey) {
    return null;
  }
  const key = event.key;
  const letter = key.length === 1 ? key.toLowerCase() : "";
  const ctrl = event.ctrlKey && !event.metaKey;
  if (key === "Enter" && !event.ctrlKey && !event.metaKey) {
    return { type: "type", data: "\r" };
  }
  if (event.shiftKey && (key === "PageUp" || key === "PageDown")) {
    return { type: "scroll", pages: key === "PageUp" ? -1 : 1 };
  }
  if (letter === "c" && (event.ctrlKey || event.metaKey) && terminalSelected) {
    return { type: "copy", from: "terminal" };
  }
  if (letter === "c" && ctrl && event.shiftKey) {
    // Nothing selected on the terminal: the field's selection, if any.
    return fieldSelected ? { type: "copy", from: "field" }
      : { type: "nothing" };
  }
  if (ctrl && !event.shiftKey && /^[a-z\\]$/.test(letter) &&
      (!FIELD_KEYS.includes(letter) || (letter === "c" && !fieldSelected))) {
    return { type: "type",
             data: String.fromCharCode(letter.toUpperCase().charCodeAt(0) ^
                                       64) };
  }
  return null;
}

/**
 * Where the keydown EVENT takes the caret along the line (line.js moves
 * the field there first, on a line too long for it): "back", "forward",
 * to the line's "start" or "end", or "all" of it selected; null for any
 * other key. The Mac's Cmd+arrows go to the ends; Up and Down, which some
 * engines take to the field's ends and some not at all, move like the
 * arrows beside them.
 * @param {KeyboardEvent} event
 */
export function reachOf(event) {
  if (event.isComposing) return null;
  const key = event.key;
  const command = event.metaKey && !event.ctrlKey;
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey &&
      key.toLowerCase() === "a") {
    return "all";
  }
  if (key === "Home" || (command && key === "ArrowLeft") ||
      (command && key === "ArrowUp")) {
    return "start";
  }
  if (key === "End" || (command && key === "ArrowRight") ||
      (command && key === "ArrowDown")) {
    return "end";
  }
  if (key === "ArrowLeft" || key === "ArrowUp" ||
      (key === "PageUp" && !event.shiftKey)) {
    return "back";
  }
  if (key === "ArrowRight" || key === "ArrowDown" || key === "Delete" ||
      (key === "PageDown" && !event.shiftKey)) {
    return "forward";
  }
  return null;
}
