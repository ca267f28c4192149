// The page's settings, kept across a reload: the value of each control listed,
// restored when the page starts (where the control still offers it) and
// stored whenever it changes.
import { store, stored } from "./storage.js";

const Key = "settings";

// The controls kept, by id: the Play and Analysis menus, the player's name,
// the review's limit and the side practised.
export const KeptControls = ["variant", "setup-number", "colour", "level", "time", "player-name", "lines", "review-limit", "practice-side", "review-evals"];

function valueOf(control) {
  return control.type === "checkbox" ? control.checked : control.value;
}

function setValue(control, value) {
  if (control.type === "checkbox") control.checked = Boolean(value);
  else if (control.tagName !== "SELECT" || [...control.options].some((option) => option.value === value)) control.value = value;
}

// Gives each control its kept value, and keeps it from now on.
export function keepSettings(controls) {
  const kept = stored(Key) ?? {};
  for (const control of controls) {
    if (control.id in kept) setValue(control, kept[control.id]);
    control.addEventListener("change", () => {
      const now = stored(Key) ?? {};
      now[control.id] = valueOf(control);
      store(Key, now);
    });
  }
}
