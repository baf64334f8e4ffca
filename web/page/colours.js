// The terminal's colours: the page's own, from its style sheet's custom
// properties (one place for them), or in forced colours (Windows' high
// contrast, a browser's own colours) the system's, the cursor and a
// selection drawn as it draws text and a selection. Left to the browser,
// the page's colours would be overridden piecemeal, the cursor black on
// black.
function pageTheme() {
  // The custom properties of page.css's :root, as the build read them.
  const { background, foreground, selection } = PAGE_COLOURS;
  return { background, foreground, selectionBackground: selection,
           ...scrollBar(selection) };
}

/**
 * The terminal's scroll bar, drawn by xterm.js, in COLOUR.
 * @param {string} colour
 */
const scrollBar = (colour) => ({ scrollbarSliderBackground: colour,
  scrollbarSliderHoverBackground: colour,
  scrollbarSliderActiveBackground: colour });

function systemTheme() {
  const probe = document.body.appendChild(document.createElement("i"));
  probe.style.forcedColorAdjust = "none";
  const system = (/** @type {string} */ name) => {
    probe.style.color = name;
    return getComputedStyle(probe).color;
  };
  const theme = { background: system("Canvas"),
    foreground: system("CanvasText"), cursor: system("CanvasText"),
    cursorAccent: system("Canvas"), selectionBackground: system("Highlight"),
    selectionForeground: system("HighlightText"),
    ...scrollBar(system("CanvasText")) };
  probe.remove();
  return theme;
}

const forced = () => window.matchMedia?.("(forced-colors: active)");

// The terminal's colours now: given when it is made, so that its style is
// set once, before it first draws.
export const themeNow = () => (forced()?.matches ? systemTheme()
  : pageTheme());

/**
 * Gives TERMINAL its colours whenever forced colours change.
 * @param {Terminal} terminal
 */
export function followColours(terminal) {
  forced()?.addEventListener("change", () => {
    terminal.options.theme = themeNow();
  });
}
