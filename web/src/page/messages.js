// The page's lines for the person: the status (what happens now, read out
// by screen readers as it changes) and the error box.

const $ = (id) => document.getElementById(id);

export function showError(message) {
  const box = $("error");
  box.textContent = message;
  box.hidden = false;
}

export function clearError() {
  $("error").hidden = true;
  $("error").textContent = "";
}

export function setStatus(text) {
  $("status").textContent = text;
}
