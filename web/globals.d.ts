// The names the page and its tests add to window: window.vask is the
// page's face to the tests (main.js); the vask* ones the tests and the
// benchmark keep in the page themselves.
export {};

declare global {
  // page.css's colours, which web/build-page.mjs gives the page's script.
  const PAGE_COLOURS: { background: string; foreground: string;
                        selection: string };
  // The elements page.html has, by their IDs: the script finds each.
  type PageId = "again" | "buttons" | "cannot" | "controls" | "copy" |
    "game" | "hint" | "line" | "log" | "paste" | "save" | "screen" |
    "set-up" | "terminal";
  interface Document {
    getElementById(elementId: PageId): HTMLElement;
  }
  interface Window {
    vask: {
      // Opened, with its element and its own input.
      terminal: import("@xterm/xterm").Terminal & { element: HTMLElement;
        textarea: HTMLTextAreaElement };
      line: () => string;
      state: () => ReturnType<Games["state"]>;
      waiting: () => Promise<"prompt" | "ended">;
      onOutput: (listener: (text: string) => void) => void;
      cell: () => { width: number; height: number };
      missingInsides: () => string[];
    };
    vaskOutput: string[];
    vaskText: string;
    vaskStall: number;
    vaskTicker: number;
    vaskSaved: Array<{ name: string; blob: Blob }>;
    vaskCompiled: Promise<WebAssembly.Module>;
    vaskLetLoad: () => void;
    vaskHeard: string;
    vaskAgainAtFocus: "there" | "gone" | null;
    vaskErrors: string[];
    vaskDrawn: Promise<{ frames: number; ms: number }>;
    vaskWrite: (text: string) => void;
    // axe-core, as the accessibility scenario puts it in.
    axe: { run: () => Promise<{ violations: Array<{ id: string;
      help: string; nodes: Array<{ target: string[] }> }> }> };
  }
  // Newer than this TypeScript's DOM.
  interface FocusOptions {
    focusVisible?: boolean;
  }
}
