// The move list: numbered SAN moves, each with its review mark (?!, ?, ?? for
// a bad move, ! for an only move, !! for a brilliant one) in the mark's colour
// when the game has been reviewed, or with what a loaded
// game holds beside it (its NAGs, the mover's clock and the time the move
// took, the comment and the variations after it); the move on the board
// highlighted, and when picking is on, each move a button that shows it.

// The review's marks: the bad moves' (the review's "mark") and the good ones'
// (its "good"), each with its symbol, its word and its colour (the class
// mark-<name>).
const MarkSymbols = { inaccuracy: "?!", mistake: "?", blunder: "??", only: "!", brilliant: "!!" };
const MarkWords = { inaccuracy: "Inaccuracy", mistake: "Mistake", blunder: "Blunder", only: "Only move", brilliant: "Brilliant" };

export function markSymbol(mark) {
  return MarkSymbols[mark] || "";
}

export function markWord(mark) {
  return MarkWords[mark] || "";
}

function span(className, text) {
  const node = document.createElement("span");
  node.className = className;
  node.textContent = text;
  return node;
}

// The move of ply as an entry of the list.
function moveEntry(move, ply, onPick) {
  const entry = document.createElement(onPick ? "button" : "span");
  entry.className = "move";
  entry.dataset.ply = String(ply);
  entry.append(span("san", move.san));
  if (move.mark) {
    entry.classList.add(`mark-${move.mark}`);
    entry.title = markWord(move.mark);
    entry.append(span("nag", markSymbol(move.mark)));
  } else if (move.nags) {
    entry.append(span("nag", move.nags));
  }
  if (move.evaluation) entry.append(span("eval", move.evaluation));
  if (move.clock) entry.append(span("move-clock", move.clock));
  if (move.spent) entry.append(span("move-spent", move.spent));
  if (onPick) {
    entry.type = "button";
    entry.classList.add("pickable");
    entry.addEventListener("click", () => onPick(ply));
  }
  return entry;
}

// The comment and the variations after a move, as blocks of the list.
function afterMove(move) {
  const blocks = [];
  if (move.comment) blocks.push(span("move-comment", move.comment));
  for (const variation of move.variations ?? []) blocks.push(span("move-variation", variation));
  return blocks;
}

// moves: [{san, color, number, mark (a name of MarkSymbols), evaluation, nags, clock, spent, comment,
// variations}], the move at index i being ply i + 1; all but the first three
// optional. selected: the ply whose move to highlight (0 for none);
// onPick(ply), when given, makes the moves buttons. opening: a comment before
// the first move, shown above it.
export function renderMoves(list, moves, { selected = 0, onPick = null, opening = "" } = {}) {
  list.replaceChildren();
  if (opening) {
    const item = document.createElement("li");
    item.className = "opening-comment";
    item.append(span("move-comment", opening));
    list.append(item);
  }
  let item = null;
  moves.forEach((move, index) => {
    if (move.color === "w" || !item) {
      item = document.createElement("li");
      item.value = move.number;
      if (move.color === "b") item.append("… ");
      list.append(item);
    }
    const entry = moveEntry(move, index + 1, onPick);
    if (index + 1 === selected) {
      entry.classList.add("selected");
      entry.setAttribute("aria-current", "true");
    }
    item.append(entry, " ");
    const blocks = afterMove(move);
    if (blocks.length) {
      item.append(...blocks);
      item = null; // Black's move after a comment starts a line of its own
    }
  });
  // The list scrolls, not the page: to the move on the board, else to the end.
  const current = list.querySelector(".selected");
  list.scrollTop = current ? current.offsetTop - list.clientHeight / 2 : list.scrollHeight;
}
