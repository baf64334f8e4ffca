// What the game writes, on the screen (output.js gives it here, decoded, in
// order): after what is drawn of the line being typed, which stays where it
// is as on a terminal, made visible (a control character in it, a name
// written back, is drawn, never obeyed), and told to a screen reader
// (LIVE, live-region.js) and to the tests' listeners. LINE is line.js,
// WRITER writer.js.
import { visible } from "./visible.js";

/**
 * The game's output on the screen.
 * @param {{ line: Line, writer: Writer, live: LiveRegion }} parts
 */
export function createScreen({ line, writer, live }) {
  /** @type {Array<(text: string) => void>} */
  const listeners = [];
  return {
    /** @param {string} text */
    show(text) {
      const shown = visible(text);
      const rest = line.output(shown);
      if (rest) writer.echo(rest);
      writer.output(shown);
      live.speak(text);
      for (const listener of listeners) listener(text);
    },
    // Tells LISTENER(text) what the game writes from now on.
    /** @param {(text: string) => void} listener */
    onOutput: (listener) => listeners.push(listener),
  };
}
