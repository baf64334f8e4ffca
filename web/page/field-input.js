// What the answer field hears, and where it goes (HACKING's "In"): keys
// pressed that act go to KEYS, text however it comes (typed, an input
// method's commit, a suggestion, dictation, a paste, a drop on BOX) to
// TEXT, the paced way; the field's own edits stay in it and the line
// draws them. TOPROMPT brings a view scrolled back to the prompt; PLAYING
// says whether the line takes typing.
import { copy } from "./clipboard.js";
import { keyAction } from "./keys.js";

// Every way text is put in (typed by a keyboard or an input method, a
// suggestion, dictation, a paste, a drop) comes in one paced way, however
// long it is: a field given megabytes at once takes seconds an edit.
// A composition goes on in the field as the input method draws it.
const TEXT_IN = new Set(["insertText", "insertReplacementText",
  "insertFromPaste", "insertFromDrop", "insertFromYank",
  "insertFromComposition"]);
// Longer text than this that the field took in itself is taken out again.
const PUT_IN_MOST = 4096;
const LINE_END = /[\r\n]/;

/**
 * Hears FIELD and BOX for the line, KEYS and TEXT.
 * @param {{ field: HTMLInputElement, box: HTMLElement, line: Line,
 *   terminal: Terminal, playing: () => boolean,
 *   keys: (data: string) => void, text: (data: string) => void,
 *   toPrompt: () => void }} parts
 */
export function hearField({ field, box, line, terminal, playing, keys, text,
  toPrompt }) {
  // Whether an input method composes: the field as it was at its start
  // stays the line's mark until it commits.
  let composing = false;
  const remember = () => {
    if (!composing) line.mark();
  };
  // The field edits itself (Backspace, Delete, a word at a time, an input
  // method's composition); the terminal follows each change it reports.
  const follow = () => {
    if (playing()) line.draw();
    remember();
  };
  /**
   * Takes back out of the field the text it took in itself since the mark
   * (a text field turns line ends into spaces) and sends GIVEN, as it was
   * given, the paced way, as any other text goes.
   * @param {string} given
   */
  function takeBack(given) {
    line.takeBack();
    follow();
    text(given);
  }
  field.addEventListener("input", (heard) => {
    const event = /** @type {InputEvent} */ (heard);
    toPrompt();
    // Text an engine put in without letting the page refuse it (Firefox's
    // insertText command): a long one, or lines, which the field flattened,
    // are taken back out and go the paced way, as any other would have.
    const given = event.data;
    if (TEXT_IN.has(event.inputType) && !event.isComposing && given &&
        (given.length > PUT_IN_MOST || LINE_END.test(given)) &&
        playing()) {
      takeBack(given);
      return;
    }
    follow();
  });
  // An input method's commit of lines (dictation, a suggestion): the field
  // has them as one line of spaces; the commit's own text has the line ends.
  field.addEventListener("compositionstart", () => {
    remember();
    composing = true;
  });
  field.addEventListener("compositionend", (event) => {
    composing = false;
    if (event.data && LINE_END.test(event.data) && playing()) {
      takeBack(event.data);
    } else {
      remember();
    }
  });
  // The caret moved (by a key, a click or a tap): some engines say so only on
  // the key's release.
  field.addEventListener("keyup", follow);
  document.addEventListener("selectionchange", () => {
    if (document.activeElement === field) follow();
  });
  field.addEventListener("beforeinput", (/** @type {InputEvent} */ event) => {
    const given = event.dataTransfer?.getData("text/plain") ?? event.data;
    if (event.inputType === "insertLineBreak" ||
        event.inputType === "insertParagraph") {
      event.preventDefault();
      keys("\r");
    } else if (TEXT_IN.has(event.inputType) && event.cancelable &&
               !event.isComposing && typeof given === "string") {
      // A paste too: the paste event itself is left alone. (An engine that
      // gives no text here lets the field take it, and the line follows.)
      event.preventDefault();
      if (given) text(given);
    } else if (line.wide() && event.cancelable &&
               /^(insert|delete)/.test(event.inputType)) {
      // A selection past what the field holds.
      event.preventDefault();
      if (given) text(given);
      else keys("\x7f");
    }
  });
  // What is copied or cut of the field is what is selected of the line.
  for (const kind of /** @type {const} */ (["copy", "cut"])) {
    field.addEventListener(kind, (event) => {
      if (!line.wide()) return;
      event.preventDefault();
      event.clipboardData?.setData("text/plain", line.selected());
      if (kind === "cut") keys("\x7f");
    });
  }
  // Text dropped on the terminal goes into the line, as into a field.
  box.addEventListener("dragover", (event) => {
    if (playing()) event.preventDefault();
  });
  box.addEventListener("drop", (event) => {
    const dropped = event.dataTransfer?.getData("text/plain");
    if (!playing() || !dropped) return;
    event.preventDefault();
    field.focus({ preventScroll: true });
    text(dropped);
  });
  field.addEventListener("keydown", (event) => {
    const own = line.onKey(event);
    if (own) {
      event.preventDefault();
      if (own === "erase") keys("\x7f");
      return;
    }
    const action = keyAction(event, {
      fieldSelected: line.fieldSelected(),
      terminalSelected: terminal.hasSelection(),
    });
    if (!action) return;
    event.preventDefault();
    if (action.type === "type") {
      keys(action.data);
    } else if (action.type === "scroll") {
      terminal.scrollPages(action.pages);
    } else if (action.type === "copy" && action.from === "terminal") {
      copy(terminal.getSelection(), field);
    } else if (action.type === "copy") {
      copy(line.selected(), field);
    }
  });
}
