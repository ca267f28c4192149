// Where a PGN text comes from: pasted into the text box and loaded with its
// button, opened from a file, or a file (or text) dropped anywhere on the page.
// A file is read as UTF-8, or as Windows-1252 (which older PGN files use) when
// it is not UTF-8; a file that is no text at all (a picture, an archive) is
// refused as such.

const SniffBytes = 65536; // how much of a file is looked at for bytes no text has

// The text of a file; throws, saying so, when it holds bytes that no text
// holds (NUL and the other control codes but tab, line ends, form feed and the
// DOS end-of-file mark).
export async function fileText(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const start = bytes.subarray(0, SniffBytes);
  if (start.some((b) => b < 0x20 && ![0x09, 0x0a, 0x0c, 0x0d, 0x1a].includes(b))) {
    throw new Error(`${file.name} is not a PGN file: it holds no text.`);
  }
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("windows-1252").decode(bytes);
  }
}

// Calls onText(text) with each text given: a text, or for a file the promise
// of its text. elements: {textarea, button, file}.
export function listenForTexts({ textarea, button, file }, onText) {
  button.addEventListener("click", () => onText(textarea.value));
  file.addEventListener("change", () => {
    const chosen = file.files[0];
    file.value = ""; // the same file may be opened again
    if (chosen) onText(fileText(chosen));
  });
  document.addEventListener("dragover", (event) => {
    if (carriesGame(event, textarea)) event.preventDefault();
  });
  document.addEventListener("drop", (event) => {
    if (!carriesGame(event, textarea)) return;
    event.preventDefault();
    const dropped = event.dataTransfer.files[0];
    onText(dropped ? fileText(dropped) : event.dataTransfer.getData("text/plain"));
  });
}
// A file, or text dropped anywhere but into the text box, which takes text
// as a text box does.
function carriesGame(event, textarea) {
  const types = [...(event.dataTransfer?.types ?? [])];
  if (types.includes("Files")) return true;
  return types.includes("text/plain") && event.target !== textarea;
}
