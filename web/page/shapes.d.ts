// The shapes the page's modules hand each other, written once, so that a
// misspelt property or method of one of them fails the type check. Each
// module's own object is the type its factory returns; the states the
// modules' functions take (L, V, D, G) are spelt out here.

type Terminal = import("@xterm/xterm").Terminal;

// The answer field as it is when a key comes: its text and selection.
type FieldNow = {
  value: string;
  start: number;
  end: number;
  direction: "forward" | "backward" | "none";
};
// What the field is to hold once it moves along a long line (along.js),
// its text starting at cell LEAD; DRAWN, when set, the text now drawn
// before an empty field.
type Put = FieldNow & { lead: number; drawn?: string };
// Where a key takes the caret along the line (keys.js).
type Reach = "back" | "forward" | "start" | "end" | "all";
// A selection going on past the field, over the part ahead and/or after.
type Wide = { ahead: boolean; after: boolean };
// What a key does on a long line (along.js's keyStep).
type KeyStep = { key: "erase" | "done" | null; put?: Put;
                 select?: Omit<FieldNow, "value">; wide?: Wide | null;
                 paint?: boolean };

// The field's state as the echo draws it (echo.js).
type Shown = { text: string; caret: number; from: number; to: number };
type Cursor = { pos: number; pending: boolean };
// What is drawn of the field's text: where it starts on the logical line,
// the cursor, the furthest cell the line has reached.
type View = { shown: Shown; lead: number; cursor: Cursor; reach: number };
// Text and the cells it is drawn in.
type Measured = { text: string; cells: number };
// What follows the field's text on a long line, for the echo.
type After = { cells: number; last: (cells: number) => Measured };
type Sizes = { ahead: number; after: number; aheadCells: number;
               afterCells: number };

type Echo = ReturnType<typeof import("./echo.js").createEcho>;
type Beyond = ReturnType<typeof import("./beyond.js").createBeyond>;
type LineView = ReturnType<typeof import("./line-view.js").createLineView>;
type Line = ReturnType<typeof import("./line.js").createLine>;
type Writer = ReturnType<typeof import("./writer.js").createWriter>;
type LiveRegion = ReturnType<typeof import("./live-region.js")
  .createLiveRegion>;
type OutputScreen = ReturnType<typeof import("./screen.js").createScreen>;
type Output = ReturnType<typeof import("./output.js").createOutput>;
type Pacing = ReturnType<typeof import("./pacing.js").createPacing>;
type Discipline = ReturnType<typeof import("./discipline.js")
  .createDiscipline>;
type Host = ReturnType<typeof import("../host/wasi-host.js").createWasiHost>;
type SaveButton = ReturnType<typeof import("./save.js").createSaveButton>;
type Games = ReturnType<typeof import("./game.js").createGames>;

// The line (line.js): its parts, and where the field's text it took in
// itself begins (MARKED).
type L = {
  field: HTMLInputElement;
  echo: Echo;
  beyond: Beyond;
  shown: LineView;
  terminal: Terminal;
  sizes: Sizes;
  write: (echo: string) => void;
  marked: { length: number; start: number; end: number };
};

// The view (line-view.js) and what it has drawn: the field's text as VIEW;
// BEFORE, the text drawn before it on that line (null: too long to keep,
// or unknown); WIDE, a selection going on past the field; PROMPT, the
// text drawn on the line before what is typed (null: unknown).
type V = {
  echo: Echo;
  beyond: Beyond;
  terminal: Terminal;
  write: (echo: string) => void;
  sizes: Sizes;
  at: { view: View; before: string | null; wide: Wide | null;
        prompt: string | null };
};

// The line discipline's parts (discipline.js).
type D = {
  line: Line;
  writer: Writer;
  live: LiveRegion;
  host: Host;
  killed: () => void;
};

// The page's parts a run of the game plays on (game.js).
type PageParts = {
  writer: Writer;
  line: Line;
  screen: OutputScreen;
  live: LiveRegion;
  again: HTMLElement;
  hint: HTMLElement;
  save: SaveButton;
  module: Promise<WebAssembly.Module>;
  cannotRun: () => boolean;
};
type Ending = "prompt" | "ended";
// A run of the game.
type Run = {
  killed: boolean;
  exited: boolean;
  ended: boolean;
  status: number | null | undefined;
  waiters: Array<(ending: Ending) => void>;
  output: Output;
  host: Host;
  discipline: Discipline;
  pacing: Pacing;
};
// The games: the page's parts, the run being played, those told when a
// game starts or ends.
type G = PageParts & { game: Run | null; changes: Array<() => void> };
