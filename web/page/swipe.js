// Swiping through the story as on a phone: the story follows the finger, a
// line for each row's height it moves, and glides on after the finger
// lifts, slowing down. xterm.js's own touch scrolling snaps each move to a
// whole row, so that a slow swipe moves less than the finger or not at all,
// and stops dead when the finger lifts. Two fingers are the browser's (a
// pinch-zoom); a tap stays a tap.

// The glide: velocity kept each 16 ms, and the speeds (px/ms) it starts
// above and stops below.
const FRICTION = 0.95;
const START = 0.2;
const STOP = 0.03;
// A finger that rests this long before it lifts does not throw the story.
const REST_MS = 100;

/**
 * Scrolls TERMINAL by swipes on ELEMENT; rowHeight() is a row's height in
 * CSS pixels.
 * @param {Terminal} terminal
 * @param {HTMLElement} element
 * @param {() => number} rowHeight
 */
export function swipeToScroll(terminal, element, rowHeight) {
  /**
   * @type {number | null}
   */
  let lastY = null;
  let lastTime = 0;
  let velocity = 0;
  let rest = 0; // a part of a row moved, not yet scrolled
  let glide = 0;

  /**
   * @param {number} pixels
   */
  function scrollBy(pixels) {
    rest += pixels / rowHeight();
    const lines = Math.trunc(rest);
    if (lines) {
      terminal.scrollLines(lines);
      rest -= lines;
    }
  }

  element.addEventListener("touchstart", (event) => {
    cancelAnimationFrame(glide);
    lastY = event.touches.length === 1 ? event.touches[0].clientY : null;
    lastTime = event.timeStamp;
    velocity = 0;
    rest = 0;
  }, { capture: true, passive: true });

  element.addEventListener("touchmove", (event) => {
    if (lastY === null || event.touches.length !== 1) {
      lastY = null;
      return;
    }
    const y = event.touches[0].clientY;
    const moved = lastY - y; // the finger going up shows what comes later
    const time = Math.max(1, event.timeStamp - lastTime);
    velocity = 0.8 * (moved / time) + 0.2 * velocity;
    lastY = y;
    lastTime = event.timeStamp;
    scrollBy(moved);
    // The story is scrolled here: neither the page nor xterm.js also does.
    event.preventDefault();
    event.stopPropagation();
  }, { capture: true, passive: false });

  element.addEventListener("touchend", (event) => {
    if (lastY === null) return;
    lastY = null;
    if (event.timeStamp - lastTime > REST_MS || Math.abs(velocity) < START) {
      return;
    }
    let last = performance.now();
    const step = (/** @type {number} */ now) => {
      const time = now - last;
      last = now;
      scrollBy(velocity * time);
      velocity *= FRICTION ** (time / 16);
      if (Math.abs(velocity) > STOP) glide = requestAnimationFrame(step);
    };
    glide = requestAnimationFrame(step);
  }, { capture: true });
}
