// Copying a text for the person: to the clipboard where the browser allows
// it, else shown in the FEN line to copy by hand.
import { setStatus } from "./messages.js";

export async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    setStatus(`${what} copied.`);
  } catch {
    document.getElementById("fen-output").textContent = text;
    setStatus(`${what} is shown below the buttons to copy by hand.`);
  }
}
