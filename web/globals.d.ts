// The names the page and its tests add to window: window.vask is the
// page's face to the tests (main.js); the vask* ones the tests and the
// benchmark keep in the page themselves.
export {};

declare global {
  // page.css's colours, which web/build-page.mjs gives the page's script.
  const PAGE_COLOURS: { background: string; foreground: string;
                        selection: string };
  interface Window {
    vask: {
      terminal: import("@xterm/xterm").Terminal;
      line: () => string;
      state: () => any;
      waiting: () => Promise<"prompt" | "ended">;
      onOutput: (listener: (text: string) => void) => void;
      cell: () => { width: number; height: number };
      missingInsides: () => string[];
    };
    vaskOutput: string[];
    vaskText: string;
    vaskStall: any;
    vaskTicker: any;
    vaskSaved: any[];
    vaskCompiled: Promise<WebAssembly.Module>;
    vaskLetLoad: () => void;
    vaskHeard: string;
    vaskAgainAtFocus: "there" | "gone" | null;
    vaskErrors: string[];
    vaskDrawn: Promise<{ frames: number; ms: number }>;
    vaskWrite: (text: string) => void;
    // axe-core, as the accessibility scenario puts it in.
    axe: any;
  }
  // Newer than this TypeScript's DOM.
  interface FocusOptions {
    focusVisible?: boolean;
  }
}
