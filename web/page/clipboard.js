/**
 * Copies TEXT to the clipboard: by the Clipboard API where the page has it,
 * else (a file in some browsers) by a selected text field and the copy
 * command; the focus then goes back to REFOCUS.
 * @param {string} text
 * @param {HTMLElement} refocus
 */
export function copy(text, refocus) {
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(text)
      .catch(() => copyByCommand(text, refocus));
  } else {
    copyByCommand(text, refocus);
  }
}

/**
 * Copies TEXT by a selected text field and the copy command.
 * @param {string} text
 * @param {HTMLElement} refocus
 */
function copyByCommand(text, refocus) {
  const spare = document.createElement("textarea");
  spare.value = text;
  spare.setAttribute("aria-hidden", "true");
  spare.className = "offscreen";
  document.body.append(spare);
  spare.select();
  document.execCommand("copy");
  spare.remove();
  refocus.focus({ preventScroll: true });
}
