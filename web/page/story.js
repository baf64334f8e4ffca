// The story as the terminal shows it, to keep as a text file: every line
// the game wrote and each answer after its prompt, in order, each line
// whole (rows joined where the terminal wrapped them), control characters
// as the terminal draws them; UTF-8, LF line ends.

/**
 * The text of BUFFER (an xterm.js buffer): its logical lines, trailing
 * spaces dropped, and the empty lines at its end.
 * @param {import("@xterm/xterm").IBuffer} buffer
 */
export function storyText(buffer) {
  const lines = [];
  for (let y = 0; y < buffer.length; y++) {
    const row = buffer.getLine(y);
    const text = row?.translateToString(true) ?? "";
    if (row?.isWrapped && lines.length) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length && !trimmed[trimmed.length - 1]) trimmed.pop();
  return trimmed.map((line) => line + "\n").join("");
}

/**
 * The file's name on the day DATE: the game's and the day's.
 * @param {Date} date
 */
export function storyName(date) {
  const two = (/** @type {number} */ n) => String(n).padStart(2, "0");
  return "vask-rpg-story-" + date.getFullYear() + "-" +
    two(date.getMonth() + 1) + "-" + two(date.getDate()) + ".txt";
}
