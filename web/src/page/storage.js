// What the page keeps in the browser's storage across a reload, as JSON under
// a key of its own. Storage may be refused (a private window, a page from
// disk) or full: the page then keeps nothing, and says nothing of it.

const Prefix = "vell.";

// The value kept under key, or null.
export function stored(key) {
  try {
    const text = localStorage.getItem(Prefix + key);
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

// Keeps value under key (null forgets it); false when storage refused it.
export function store(key, value) {
  try {
    if (value === null) localStorage.removeItem(Prefix + key);
    else localStorage.setItem(Prefix + key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}
