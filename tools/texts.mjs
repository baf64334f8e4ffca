// The game's texts for the JavaScript drivers, from tests/texts.json (which
// update-expected writes from the game, and the transcript checker holds to
// every committed case), the rules of the fight from tests/fight.json (the
// model, written by hand), and the two prompts the game waits at: the last
// lines of a turn and of the farewell.
import { readFileSync } from "node:fs";
import { relative } from "node:path";
import { fileURLToPath } from "node:url";

const json = (/** @type {string} */ name) => JSON.parse(readFileSync(
  new URL(name, import.meta.url), "utf8"));
/**
 * @type {{ intro: string, turn: string, kick: string, shot: string,
 *   best: string, good: string, farewell: string, thanks: string }}
 */
export const TEXTS = json("../tests/texts.json");
// The clone's root, and the command that rewrites the expected outputs.
const ROOT = fileURLToPath(new URL("..", import.meta.url));
export const UPDATE = "cmake --build --preset dev --target update-expected";
/**
 * @type {{ hero_hp: number, baddude_hp: number,
 *   kick: { choice: number, baddude_loses: number },
 *   shot: { choice: number, hero_loses: number } }}
 */
export const RULES = json("../tests/fight.json");
// The answers that choose a kick and the shot, and a row of N kicks on one
// line ("1 1 1"): by the rules, KICKS_TO_WIN of them win.
export const CHOICE = { kick: String(RULES.kick.choice),
                        shot: String(RULES.shot.choice) };
export const KICKS_TO_WIN = Math.ceil(RULES.baddude_hp /
                                      RULES.kick.baddude_loses);
export const kicks = (/** @type {number} */ n) =>
  Array(n).fill(CHOICE.kick).join(" ");
// The answers of screenOf for lines of kicks, COUNTS of them a line: each
// line's kicks, then null for each prompt its later kicks served.
export const kicked = (/** @type {number[]} */ ...counts) =>
  counts.flatMap((n) => [kicks(n), ...Array(n - 1).fill(null)]);
// The turn that shows BadDude with HP hit points.
export const turn = (/** @type {number} */ hp) => TEXTS.turn
  .replace("{hero}", String(RULES.hero_hp)).replace("{hp}", String(hp));
const lastLine = (/** @type {string} */ text) =>
  text.slice(text.lastIndexOf("\n") + 1);
export const PROMPTS = [lastLine(TEXTS.turn), lastLine(TEXTS.farewell)];

/**
 * The transcript case at PATH (without extension), whose input ends in a
 * name, as functions of another name: the input and the output with it.
 * @param {string} path
 */
export function caseWithName(path) {
  const input = readFileSync(path + ".in", "latin1");
  const output = readFileSync(path + ".out", "latin1");
  const name = input.trim().split(/\s+/).pop() ?? "";
  if (!output.endsWith(name + "\n")) {
    throw new Error(path + ".out does not end with the name " + name);
  }
  return {
    input: (/** @type {string} */ n) =>
      input.slice(0, input.lastIndexOf(name)) + n + "\n",
    output: (/** @type {string} */ n) =>
      output.slice(0, output.length - name.length - 1) + n + "\n",
  };
}

// The first screen of a game on 80 columns, as the drivers read screens:
// trailing spaces dropped.
/** @type {ScreenLines} */
export const FIRST_SCREEN = (TEXTS.intro + turn(RULES.baddude_hp))
  .split("\n").map((line) => line.trimEnd());
FIRST_SCREEN.fixture = "tests/texts.json";

/**
 * The screen of the transcript case at PATH (without extension) on a
 * terminal of COLS columns, ANSWERS typed at its prompts in turn and echoed
 * there (null at a prompt the line typed before served too), as the
 * drivers read screens.
 * @param {string} path
 * @param {Array<string | null>} answers
 */
export function screenOf(path, answers, cols = 80) {
  let output = readFileSync(path + ".out", "latin1");
  let screen = "";
  for (const answer of answers) {
    const at = Math.min(...PROMPTS.map((p) => output.indexOf(p))
      .filter((i) => i >= 0));
    const prompt = PROMPTS.find((p) => output.startsWith(p, at));
    if (prompt === undefined) {
      throw new Error(path + ".out has no prompt left for " + answer);
    }
    screen += output.slice(0, at + prompt.length) +
      (answer === null ? "" : answer + "\n");
    output = output.slice(at + prompt.length);
  }
  const rows = (screen + output).split("\n").flatMap((line) =>
    line.match(new RegExp(".{1," + cols + "}", "g")) ?? [""]);
  /** @type {ScreenLines} */
  const lines = rows.map((row) => row.trimEnd());
  while (lines.length && !lines[lines.length - 1]) lines.pop();
  // The fixture it comes from, from the clone's root, for a failure to name.
  lines.fixture = relative(ROOT, path + ".out");
  return lines;
}
