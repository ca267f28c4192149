// A loaded game is a record: kept as it was played, with its own text, tags,
// result, comments, NAGs, variations and clock times. The engine never moves
// in it; the view steps through its moves, and a player may take it over from
// the move on view as a new game against the engine.
import { replayedGame } from "../games/replay.js";
import { players, tagValue } from "../load/reader.js";
import { clockText, moveTimes, spentText, timeControl } from "./clocks.js";
import { commentText, nagText, variationText } from "./notes.js";

// The game of a record (gameJson) in the page's rules. Throws when they refuse it.
export function recordGame(game) {
  return replayedGame({ chess960: game.chess960, startFen: game.startFen, moves: game.moves.map((move) => move.uci) });
}

export class Record {
  // entry: the reader's entry of the game; opened: the game opened whole
  // ({game, text, extras}, as the reader gives it).
  constructor(entry, opened) {
    const { game, text, extras } = opened;
    this.number = entry.number;
    this.tags = game.tags;
    this.result = game.result;
    // Its own text as loaded, without the blank lines around it: what Copy PGN
    // gives and the review reads.
    this.text = `${text.trim()}\n`;
    this.players = players(game.tags);
    this.opening = game.opening ?? null; // the opening the review's book names, {eco, name}
    this.event = tagValue(game.tags, "Event");
    // A result that the game contradicts (the reader's warning), kept as written.
    this.warning = entry.warning ? `${entry.warning} (line ${entry.warningLine})` : null;
    this.extras = extras;
    this.firstSide = game.firstSide === "black" ? "b" : "w";
    this.control = timeControl(game.tags.TimeControl);
    this.times = moveTimes(extras.comments, game.moves.length, this.firstSide, this.control);
  }

  // The board's label of side ("w" or "b"): the player's name, and the colour.
  label(side) {
    const colour = side === "w" ? "White" : "Black";
    const name = this.players[side];
    return name && name !== colour ? `${name} (${colour})` : colour;
  }

  // The page's status for the record.
  status() {
    const { w, b } = this.players;
    const end = this.result === "*" ? "the game is unfinished (*)" : `the game ended ${this.result}`;
    const said = w || b ? `${w ?? "?"} – ${b ?? "?"}: ${end}` : end.charAt(0).toUpperCase() + end.slice(1);
    const warning = this.warning ? ` Note: ${this.warning}.` : "";
    return `${said}.${warning} Step through it, review it, or play on from a move.`;
  }

  // The comment before the first move, as shown.
  openingComment() {
    return commentText(this.extras.comments[0]);
  }

  // What the move list shows beside the move of ply (from 1): {nags, clock,
  // spent, comment, variations}, each empty where the game has nothing.
  notes(ply) {
    const { left, spent } = this.times[ply - 1] ?? {};
    return {
      nags: nagText(this.extras.nags[ply]),
      clock: left === null || left === undefined ? "" : clockText(left),
      spent: spent === null || spent === undefined ? "" : spentText(spent),
      comment: commentText(this.extras.comments[ply]),
      variations: (this.extras.variations[ply] ?? []).map(variationText),
    };
  }

  // The clock of side ("w" or "b") at the position after ply moves, as its
  // last move before it left it (before its first, the time control's base):
  // seconds, or null where the game does not say.
  clockAt(ply, side) {
    for (let k = ply; k >= 1; k--) {
      const mover = (k % 2 === 1) === (this.firstSide === "w") ? "w" : "b";
      if (mover === side && this.times[k - 1].left !== null) return this.times[k - 1].left;
    }
    return this.control?.base ?? null;
  }
}
