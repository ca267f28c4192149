// The move list: numbered SAN moves, each with its review mark (?!, ?, ??) in
// the mark's colour when the game has been reviewed, the move on the board
// highlighted, and a click on a move reported when picking is on.

const MarkSymbols = { inaccuracy: "?!", mistake: "?", blunder: "??" };
const MarkWords = { inaccuracy: "Inaccuracy", mistake: "Mistake", blunder: "Blunder" };

export function markSymbol(mark) {
  return MarkSymbols[mark] || "";
}

export function markWord(mark) {
  return MarkWords[mark] || "";
}

// moves: [{san, color, number, mark, evaluation}], the move at index i being
// ply i + 1; evaluation, when given, is written after the move.
// selected: the ply whose move to highlight (0 for none); onPick(ply), when
// given, makes the moves buttons of a sort.
export function renderMoves(list, moves, { selected = 0, onPick = null } = {}) {
  list.replaceChildren();
  let item = null;
  moves.forEach((move, index) => {
    if (move.color === "w" || !item) {
      item = document.createElement("li");
      item.value = move.number;
      if (move.color === "b") item.append("… ");
      list.append(item);
    }
    const entry = document.createElement("span");
    entry.className = "move";
    entry.dataset.ply = String(index + 1);
    const san = document.createElement("span");
    san.className = "san";
    san.textContent = move.san;
    entry.append(san);
    if (move.mark) {
      entry.classList.add(`mark-${move.mark}`);
      entry.title = markWord(move.mark);
      const symbol = document.createElement("span");
      symbol.className = "nag";
      symbol.textContent = markSymbol(move.mark);
      entry.append(symbol);
    }
    if (move.evaluation) {
      const evaluation = document.createElement("span");
      evaluation.className = "eval";
      evaluation.textContent = move.evaluation;
      entry.append(evaluation);
    }
    if (index + 1 === selected) entry.classList.add("selected");
    if (onPick) {
      entry.classList.add("pickable");
      entry.addEventListener("click", () => onPick(index + 1));
    }
    item.append(entry, " ");
  });
  // The list scrolls, not the page: to the move on the board, else to the end.
  const current = list.querySelector(".selected");
  list.scrollTop = current ? current.offsetTop - list.clientHeight / 2 : list.scrollHeight;
}
