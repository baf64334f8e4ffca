// The game's texts for the JavaScript drivers, from tests/texts.json (which
// the transcript checker holds to every committed case), and the two
// prompts the game waits at: the last lines of a turn and of the farewell.
import { readFileSync } from "node:fs";

export const TEXTS = JSON.parse(readFileSync(new URL("./texts.json",
                                                     import.meta.url), "utf8"));
const lastLine = (text) => text.slice(text.lastIndexOf("\n") + 1);
export const PROMPTS = [lastLine(TEXTS.turn), lastLine(TEXTS.farewell)];
