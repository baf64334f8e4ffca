// What a screen reader hears: the game's text and the lines typed, in a
// live region (LOG, role="log"), gathered for a tenth of a second at a time
// so that a long paste costs a few elements; a piece longer than a person
// would listen to is cut short there (the terminal keeps it whole), and the
// region keeps the last LOG_KEEP pieces.
import { withoutControls } from "./visible.js";

const LOG_CHUNK = 10000;
const LOG_KEEP = 200;
// What the region keeps of a piece at most: who speaks may cut it there.
export const HEARD_MOST = LOG_CHUNK + 1;

/**
 * The live region LOG.
 * @param {HTMLElement} log
 */
export function createLiveRegion(log) {
  let spoken = "";
  let timer = 0;

  function flush() {
    clearTimeout(timer);
    let text = withoutControls(spoken);
    spoken = "";
    if (text.length > LOG_CHUNK) {
      text = text.slice(0, LOG_CHUNK) + " …";
    }
    if (text.trim()) {
      log.appendChild(document.createElement("div")).textContent = text;
    }
    while (log.childElementCount > LOG_KEEP) {
      log.firstElementChild?.remove();
    }
  }

  return {
    /**
     * @param {string} text
     */
    speak(text) {
      if (!spoken) {
        timer = window.setTimeout(flush, 100);
      }
      if (spoken.length <= LOG_CHUNK) {
        spoken += text.slice(0, HEARD_MOST);
      }
    },
    // Says at once what is gathered.
    flush,
    // Forgets all: the region holds a new game alone.
    clear() {
      clearTimeout(timer);
      spoken = "";
      log.replaceChildren();
    },
  };
}
