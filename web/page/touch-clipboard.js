// Copy and paste without a keyboard, as on a phone: a Copy button shows
// while something is selected on the terminal (a double tap or a drag), a
// copy command sent to the page (a phone's menu) copies it too, and where
// the pointer is a finger a Paste button puts the clipboard's text into
// the line being typed. Neither button takes the focus from where typing
// goes, so a phone's keyboard stays up.
import { copy } from "./clipboard.js";

// How long a refused Paste says so.
const REFUSED_MS = 3000;

/**
 * GAME: playing() says whether the line takes typing, text(text) puts
 * text in,
 * focus() is where the focus goes back to.
 * @param {HTMLElement} copyButton
 * @param {HTMLElement} pasteButton
 * @param {Terminal} terminal
 * @param {{ playing: () => boolean, text: (text: string) => void,
 *   focus: () => HTMLElement }} game
 */
export function touchClipboard(copyButton, pasteButton, terminal, game) {
  const finger = window.matchMedia?.("(pointer: coarse)");
  for (const button of [copyButton, pasteButton]) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
  }

  terminal.onSelectionChange(() => {
    copyButton.hidden = !terminal.hasSelection();
  });
  copyButton.addEventListener("click", () => {
    copy(terminal.getSelection(), game.focus());
    terminal.clearSelection();
  });
  document.addEventListener("copy", (event) => {
    const own = document.getSelection()?.toString();
    if (terminal.hasSelection() && !own && event.clipboardData) {
      event.clipboardData.setData("text/plain", terminal.getSelection());
      event.preventDefault();
    }
  });

  const label = pasteButton.textContent;
  let refused = 0;
  const relabel = () => {
    clearTimeout(refused);
    pasteButton.textContent = label;
  };
  pasteButton.addEventListener("click", async () => {
    try {
      const text = await navigator.clipboard.readText();
      if (game.playing() && text) game.text(text);
      relabel();
    } catch {
      // Said briefly: the browser may let the next one through.
      pasteButton.textContent = "Cannot paste here";
      clearTimeout(refused);
      refused = window.setTimeout(relabel, REFUSED_MS);
    }
  });
  return {
    /**
     * Shows Paste while a game takes typing, where the pointer is a finger;
     * a new game starts with it as it was.
     * @param {boolean} playing
     */
    update(playing) {
      if (playing) relabel();
      pasteButton.hidden = !(playing && finger?.matches &&
                             navigator.clipboard?.readText);
    },
  };
}
