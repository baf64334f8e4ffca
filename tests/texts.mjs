// The game's texts for the JavaScript drivers, from tests/texts.json (which
// the transcript checker holds to every committed case), and the two
// prompts the game waits at: the last lines of a turn and of the farewell.
import { readFileSync } from "node:fs";

export const TEXTS = JSON.parse(readFileSync(new URL("./texts.json",
                                                     import.meta.url), "utf8"));
const lastLine = (text) => text.slice(text.lastIndexOf("\n") + 1);
export const PROMPTS = [lastLine(TEXTS.turn), lastLine(TEXTS.farewell)];

// The transcript case at PATH (without extension), whose input ends in a
// name, as functions of another name: the input and the output with it.
export function caseWithName(path) {
  const input = readFileSync(path + ".in", "latin1");
  const output = readFileSync(path + ".out", "latin1");
  const name = input.trim().split(/\s+/).pop();
  if (!output.endsWith(name + "\n")) {
    throw new Error(path + ".out does not end with the name " + name);
  }
  return {
    input: (n) => input.slice(0, input.lastIndexOf(name)) + n + "\n",
    output: (n) => output.slice(0, output.length - name.length - 1) + n + "\n",
  };
}

// The first screen of a game on 80 columns, as the drivers read screens:
// trailing spaces dropped.
export const FIRST_SCREEN = (TEXTS.intro + TEXTS.turn.replace("{hp}", "5"))
  .split("\n").map((line) => line.trimEnd());

// The screen of the transcript case at PATH (without extension) on a
// terminal of COLS columns, ANSWERS typed at its prompts in turn and echoed
// there (null at a prompt the line typed before served too), as the
// drivers read screens.
export function screenOf(path, answers, cols = 80) {
  let output = readFileSync(path + ".out", "latin1");
  let screen = "";
  for (const answer of answers) {
    const at = Math.min(...PROMPTS.map((p) => output.indexOf(p))
      .filter((i) => i >= 0));
    const prompt = PROMPTS.find((p) => output.startsWith(p, at));
    screen += output.slice(0, at + prompt.length) +
      (answer === null ? "" : answer + "\n");
    output = output.slice(at + prompt.length);
  }
  const rows = (screen + output).split("\n").flatMap((line) =>
    line.match(new RegExp(".{1," + cols + "}", "g")) ?? [""]);
  const lines = rows.map((row) => row.trimEnd());
  while (lines.length && !lines[lines.length - 1]) lines.pop();
  return lines;
}
