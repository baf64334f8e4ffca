// The button that saves the story once a game has ended (BUTTON), made in
// the page: a Blob and a download link, no request, nothing kept after.
// Where a download cannot start, the button says so.
import { storyName, storyText } from "./story.js";

// How long the file's address lives, for the browser to start saving.
const KEEP_MS = 60000;

// Whether this page can start a download at all.
function canDownload() {
  return typeof Blob === "function" && typeof URL?.createObjectURL ===
    "function" && "download" in document.createElement("a");
}

/**
 * The button BUTTON, saving TERMINAL's story.
 * @param {HTMLElement} button
 * @param {Terminal} terminal
 */
export function createSaveButton(button, terminal) {
  const label = button.textContent;
  button.addEventListener("click", () => {
    if (!canDownload()) {
      button.textContent = "Cannot save here: select the story and copy it";
      return;
    }
    try {
      const text = storyText(terminal.buffer.active);
      const url = URL.createObjectURL(new Blob([text],
        { type: "text/plain;charset=utf-8" }));
      const link = document.createElement("a");
      link.href = url;
      link.download = storyName(new Date());
      link.click();
      setTimeout(() => URL.revokeObjectURL(url), KEEP_MS);
    } catch {
      button.textContent = "Cannot save here: select the story and copy it";
    }
  });
  return {
    show() {
      button.textContent = label;
      button.hidden = false;
    },
    hide() {
      button.hidden = true;
    },
  };
}
