// The evaluation graph of a reviewed game, drawn as SVG: White's winning
// chances after each move (from -1, Black wins, to 1, White wins) as a white
// area over a dark one, a dot of the mark's colour at each inaccuracy, mistake
// and blunder, and a line at the move on the board. A click picks a move;
// steppedPly gives the move the arrow keys lead to.

const Width = 600;
const Height = 150;
const Pad = 6;
const SvgNs = "http://www.w3.org/2000/svg";

function element(name, attributes) {
  const node = document.createElementNS(SvgNs, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  return node;
}

export class EvalGraph {
  // svg: the graph's element; onSelect(ply) hears a click.
  constructor(svg, onSelect) {
    this.svg = svg;
    this.onSelect = onSelect;
    this.view = { chances: [], plies: 0, marks: [], selected: 0 };
    svg.setAttribute("viewBox", `0 0 ${Width} ${Height}`);
    svg.addEventListener("click", (event) => this.onSelect(this.plyAt(event)));
  }

  x(ply) {
    return Pad + (ply / Math.max(1, this.view.plies)) * (Width - 2 * Pad);
  }

  y(chance) {
    return Height / 2 - chance * (Height / 2 - Pad);
  }

  // The ply nearest to a click, 0..plies.
  plyAt(event) {
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(this.svg.getScreenCTM().inverse());
    const ply = Math.round(((point.x - Pad) / (Width - 2 * Pad)) * this.view.plies);
    return Math.max(0, Math.min(this.view.plies, ply));
  }

  // chances[i]: White's winning chances at position i, as far as analysed;
  // plies: the game's length; marks[ply]: "inaccuracy", "mistake", "blunder"
  // or nothing; selected: the ply on the board.
  draw(view) {
    this.view = view;
    const { chances, plies, marks, selected } = view;
    const svg = this.svg;
    svg.replaceChildren();
    svg.setAttribute("aria-valuemax", String(plies));
    svg.setAttribute("aria-valuenow", String(selected));
    svg.append(element("rect", { class: "graph-black", x: 0, y: 0, width: Width, height: Height }));
    if (chances.length > 0) {
      const points = chances.map((chance, ply) => `${this.x(ply).toFixed(1)},${this.y(chance).toFixed(1)}`);
      const last = this.x(chances.length - 1).toFixed(1);
      const area = `M${this.x(0).toFixed(1)},${Height} L${points.join(" L")} L${last},${Height} Z`;
      svg.append(element("path", { class: "graph-white", d: area }));
      svg.append(element("polyline", { class: "graph-line", points: points.join(" ") }));
    }
    svg.append(element("line", { class: "graph-middle", x1: 0, x2: Width, y1: Height / 2, y2: Height / 2 }));
    svg.append(element("line", { class: "graph-selected", x1: this.x(selected), x2: this.x(selected), y1: 0, y2: Height }));
    marks.forEach((mark, ply) => {
      if (!mark || ply >= chances.length) return;
      const dot = element("circle", { class: `graph-mark mark-${mark}`, cx: this.x(ply), cy: this.y(chances[ply]), r: 4.5 });
      dot.dataset.ply = String(ply);
      svg.append(dot);
    });
  }
}

// The ply an arrow key (or Home, End) leads to from ply, or null for other keys.
export function steppedPly(key, ply, plies) {
  switch (key) {
    case "ArrowLeft":
      return Math.max(0, ply - 1);
    case "ArrowRight":
      return Math.min(plies, ply + 1);
    case "Home":
    case "ArrowUp":
      return 0;
    case "End":
    case "ArrowDown":
      return plies;
    default:
      return null;
  }
}
