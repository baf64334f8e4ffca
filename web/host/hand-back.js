// Hands the page (or node) back for a moment: by a message where there is
// no setImmediate, since a timer, unlike a message, waits a second or more
// in a hidden tab.
export const handBack = typeof setImmediate === "function"
  ? () => new Promise((resolve) => setImmediate(resolve))
  : (() => {
      const channel = new MessageChannel();
      /** @type {Array<() => void>} */
      const waiting = [];
      channel.port1.onmessage = () => waiting.shift()?.();
      return () => new Promise((resolve) => {
        waiting.push(() => resolve(undefined));
        channel.port2.postMessage(0);
      });
    })();
