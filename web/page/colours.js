// The terminal's colours: the page's own, from its style sheet's custom
// properties (one place for them), or in forced colours (Windows' high
// contrast, a browser's own colours) the system's, the cursor and a
// selection drawn as it draws text and a selection. Left to the browser,
// the page's colours would be overridden piecemeal, the cursor black on
// black.
function pageTheme() {
  const style = getComputedStyle(document.documentElement);
  const colour = (name) => style.getPropertyValue(name).trim();
  return { background: colour("--background"),
           foreground: colour("--foreground"),
           selectionBackground: colour("--selection") };
}

function systemTheme() {
  const probe = document.body.appendChild(document.createElement("i"));
  probe.style.forcedColorAdjust = "none";
  const system = (name) => {
    probe.style.color = name;
    return getComputedStyle(probe).color;
  };
  const theme = { background: system("Canvas"),
    foreground: system("CanvasText"), cursor: system("CanvasText"),
    cursorAccent: system("Canvas"), selectionBackground: system("Highlight"),
    selectionForeground: system("HighlightText") };
  probe.remove();
  return theme;
}

// Gives TERMINAL its colours now and whenever forced colours change.
export function followColours(terminal) {
  const forced = window.matchMedia?.("(forced-colors: active)");
  const apply = () => {
    terminal.options.theme = forced?.matches ? systemTheme() : pageTheme();
  };
  forced?.addEventListener("change", apply);
  apply();
}
