// Where a PGN text comes from: pasted into the text box and loaded with its
// button, opened from a file, or a file (or text) dropped anywhere on the page.

// Calls onText(text) with each text given. elements: {textarea, button, file}.
export function listenForTexts({ textarea, button, file }, onText) {
  button.addEventListener("click", () => onText(textarea.value));
  file.addEventListener("change", async () => {
    const chosen = file.files[0];
    file.value = ""; // the same file may be opened again
    if (chosen) onText(await chosen.text());
  });
  document.addEventListener("dragover", (event) => {
    if (carriesGame(event, textarea)) event.preventDefault();
  });
  document.addEventListener("drop", async (event) => {
    if (!carriesGame(event, textarea)) return;
    event.preventDefault();
    const dropped = event.dataTransfer.files[0];
    onText(dropped ? await dropped.text() : event.dataTransfer.getData("text/plain"));
  });
}

// A file, or text dropped anywhere but into the text box, which takes text
// as a text box does.
function carriesGame(event, textarea) {
  const types = [...(event.dataTransfer?.types ?? [])];
  if (types.includes("Files")) return true;
  return types.includes("text/plain") && event.target !== textarea;
}
