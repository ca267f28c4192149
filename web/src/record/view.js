// The move on view in a record: the board, the FEN line, the move list and the
// analysis show the game as it stood after that move, which the move list,
// the arrow keys (Home and End for the ends) and the review's view choose.
import { steppedPly } from "../review/graph.js";

export class RecordView {
  constructor() {
    this.game = null; // the whole game
    this.ply = 0; // the move on view (0: the start)
    this.cut = null; // the game up to it, while that is before the end
  }

  // Views game at its end.
  reset(game) {
    this.game = game;
    this.ply = game.history().length;
    this.cut = null;
  }

  // The game as the board shows it.
  get shown() {
    return this.cut || this.game;
  }

  // Views the position after ply moves.
  show(ply) {
    const plies = this.game.history().length;
    this.ply = Math.max(0, Math.min(plies, ply));
    this.cut = this.ply < plies ? this.game.upTo(this.ply) : null;
  }

  // The ply a key steps to, or null for a key that does not step (or one
  // typed into a field).
  stepped(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return null;
    if (event.target instanceof HTMLElement && event.target.matches("input, textarea, select, [contenteditable]")) return null;
    return steppedPly(event.key, this.ply, this.game.history().length);
  }
}
