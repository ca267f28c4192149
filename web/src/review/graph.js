// The evaluation graph of a reviewed game, drawn as SVG: White's winning
// chances after each move (from -1, Black wins, to 1, White wins) as a white
// area over a dark one, a move-number axis below it, a mark of the mark's
// colour at each inaccuracy, mistake and blunder, and a line at the move on the
// board. A click picks a move; hovering or focusing the graph shows a tooltip
// (the move, its evaluation and mark); steppedPly gives the move the arrow keys
// lead to.
//
// The marks stay apart however long the game: each is a stripe no wider than
// its move's share of the width, and a dot on the curve only where the moves
// are wide enough to hold one.

const Width = 600;
const Plot = 150; // the height of the curve's area
const AxisHeight = 16;
const Height = Plot + AxisHeight;
const Pad = 6;
const DotRadius = 4.5;
const LabelGap = 36; // the least room between two of the axis's move numbers
const SvgNs = "http://www.w3.org/2000/svg";

function element(name, attributes) {
  const node = document.createElementNS(SvgNs, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  return node;
}

// The step between two numbered moves on the axis: the smallest of 1, 2, 5,
// 10, 20, 50, ... moves that leaves labelGap units between labels when a move
// (two plies) takes moveWidth units.
export function axisStep(moveWidth, labelGap = LabelGap) {
  for (let scale = 1; ; scale *= 10) {
    for (const step of [1, 2, 5]) if (step * scale * moveWidth >= labelGap) return step * scale;
  }
}

export class EvalGraph {
  // svg: the graph's element; onSelect(ply) hears a click.
  constructor(svg, onSelect) {
    this.svg = svg;
    this.onSelect = onSelect;
    this.view = { chances: [], plies: 0, marks: [], selected: 0, turn: null, tip: null };
    this.tip = document.createElement("div");
    this.tip.className = "graph-tip";
    this.tip.id = "review-tip";
    this.tip.setAttribute("role", "tooltip");
    this.tip.hidden = true;
    svg.after(this.tip);
    svg.setAttribute("aria-describedby", this.tip.id);
    svg.setAttribute("viewBox", `0 0 ${Width} ${Height}`);
    svg.addEventListener("click", (event) => this.onSelect(this.plyAt(event)));
    svg.addEventListener("mousemove", (event) => this.showTip(this.plyAt(event)));
    // Off the graph, a focused graph's tooltip goes back to the move on the board.
    svg.addEventListener("mouseleave", () => (document.activeElement === svg ? this.showTip(this.view.selected) : this.hideTip()));
    svg.addEventListener("focus", () => this.showTip(this.view.selected));
    svg.addEventListener("blur", () => this.hideTip());
  }

  x(ply) {
    return Pad + (ply / Math.max(1, this.view.plies)) * (Width - 2 * Pad);
  }

  y(chance) {
    return Plot / 2 - chance * (Plot / 2 - Pad);
  }

  // The ply nearest to a pointer event, 0..plies.
  plyAt(event) {
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(this.svg.getScreenCTM().inverse());
    const ply = Math.round(((point.x - Pad) / (Width - 2 * Pad)) * this.view.plies);
    return Math.max(0, Math.min(this.view.plies, ply));
  }

  // chances[i]: White's winning chances at position i, as far as analysed;
  // plies: the game's length; marks[ply]: "inaccuracy", "mistake", "blunder"
  // or nothing; selected: the ply on the board; turn(ply): {color, number} of
  // the move that leads to position ply (ply >= 1); tip(ply): the tooltip's
  // text for position ply.
  draw(view) {
    this.view = view;
    const { chances, plies, selected } = view;
    const svg = this.svg;
    svg.replaceChildren();
    svg.setAttribute("aria-valuemax", String(plies));
    svg.setAttribute("aria-valuenow", String(selected));
    svg.setAttribute("aria-valuetext", view.tip ? view.tip(selected) : String(selected));
    svg.append(element("rect", { class: "graph-black", x: 0, y: 0, width: Width, height: Plot }));
    this.drawMarkStripes();
    if (chances.length > 0) {
      const points = chances.map((chance, ply) => `${this.x(ply).toFixed(1)},${this.y(chance).toFixed(1)}`);
      const last = this.x(chances.length - 1).toFixed(1);
      const area = `M${this.x(0).toFixed(1)},${Plot} L${points.join(" L")} L${last},${Plot} Z`;
      svg.append(element("path", { class: "graph-white", d: area }));
      svg.append(element("polyline", { class: "graph-line", points: points.join(" ") }));
    }
    svg.append(element("line", { class: "graph-middle", x1: 0, x2: Width, y1: Plot / 2, y2: Plot / 2 }));
    this.drawAxis();
    svg.append(element("line", { class: "graph-selected", x1: this.x(selected), x2: this.x(selected), y1: 0, y2: Plot }));
    this.drawMarkDots();
    // A tooltip shown follows the keys while the graph has the focus.
    if (!this.tip.hidden) this.showTip(document.activeElement === svg ? selected : Number(this.tip.dataset.ply));
  }

  // The width one ply takes on the graph.
  plyWidth() {
    return (Width - 2 * Pad) / Math.max(1, this.view.plies);
  }

  // Each analysed marked move, as [ply, mark].
  analysedMarks() {
    const { marks, chances } = this.view;
    return marks.flatMap((mark, ply) => (mark && ply < chances.length ? [[ply, mark]] : []));
  }

  // A stripe the height of the graph at each mark, at most its ply's width
  // wide, so that the marks of neighbouring moves never run together.
  drawMarkStripes() {
    const width = Math.min(4, this.plyWidth() * 0.7);
    for (const [ply, mark] of this.analysedMarks()) {
      this.svg.append(
        element("rect", { class: `graph-stripe mark-${mark}`, x: (this.x(ply) - width / 2).toFixed(2), y: 0, width: width.toFixed(2), height: Plot }),
      );
    }
  }

  // A dot on the curve at each mark, the target of a click; it shrinks with
  // the plies' width so that two neighbouring dots do not overlap.
  drawMarkDots() {
    const radius = Math.min(DotRadius, this.plyWidth() * 0.4);
    for (const [ply, mark] of this.analysedMarks()) {
      const dot = element("circle", { class: `graph-mark mark-${mark}`, cx: this.x(ply), cy: this.y(this.view.chances[ply]), r: radius.toFixed(2) });
      dot.style.strokeWidth = (radius / 4).toFixed(2); // a small dot's rim must not reach its neighbour
      dot.dataset.ply = String(ply);
      this.svg.append(dot);
    }
  }

  // The move numbers below the curve, at White's moves, every step moves.
  drawAxis() {
    const { plies, turn } = this.view;
    if (!turn || plies === 0) return;
    const step = axisStep(2 * this.plyWidth());
    this.svg.append(element("line", { class: "graph-axis", x1: 0, x2: Width, y1: Plot, y2: Plot }));
    for (let ply = 1; ply <= plies; ply++) {
      const { color, number } = turn(ply);
      if (color !== "w" || number % step !== 0) continue;
      const x = this.x(ply);
      this.svg.append(element("line", { class: "graph-tick", x1: x, x2: x, y1: Plot, y2: Plot + 4 }));
      const label = element("text", { class: "graph-label", x, y: Height - 2, "text-anchor": "middle" });
      label.textContent = String(number);
      this.svg.append(label);
    }
  }

  // The tooltip of position ply, placed over that point of the graph.
  showTip(ply) {
    if (!this.view.tip || this.view.plies === 0) return;
    this.tip.textContent = this.view.tip(ply);
    this.tip.dataset.ply = String(ply);
    this.tip.hidden = false;
    const share = (this.x(ply) / Width) * 100;
    this.tip.style.left = `${share.toFixed(1)}%`;
    this.tip.classList.toggle("tip-left", share > 50); // the tooltip opens towards the wider side
  }

  hideTip() {
    this.tip.hidden = true;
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
