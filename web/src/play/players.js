// The strips above and below the board: each side's name and clock. The clock
// is the game's while one runs, or in a loaded game the player's time at the
// move on view, where the game has clock times.
import { clockText as recordedClockText } from "../record/clocks.js";
import { clockText } from "./clock.js";

const $ = (id) => document.getElementById(id);

// The side shown in strip id ("top-player" or "bottom-player") when bottom is
// the side at the bottom of the board.
export function stripSide(id, bottom) {
  return id === "bottom-player" ? bottom : bottom === "w" ? "b" : "w";
}

// view: {bottom, human, record (or null), ply (the record's move on view),
// clock (the Clock, or null)}.
export function showPlayers(view) {
  for (const id of ["top-player", "bottom-player"]) {
    const side = stripSide(id, view.bottom);
    const name = side === view.human ? "You" : "Vell";
    $(id).querySelector(".player-name").textContent = view.record ? view.record.label(side) : `${name} (${side === "w" ? "White" : "Black"})`;
  }
  showClocks(view);
}

export function showClocks({ bottom, record, ply, clock }) {
  for (const id of ["top-player", "bottom-player"]) {
    const side = stripSide(id, bottom);
    const strip = $(id).querySelector(".clock");
    const recorded = record?.clockAt(ply, side) ?? null;
    strip.hidden = !clock && recorded === null;
    strip.classList.toggle("running", clock?.running === side);
    strip.classList.toggle("to-move", clock?.turn === side);
    if (clock) strip.textContent = clockText(clock.left(side));
    else if (recorded !== null) strip.textContent = recordedClockText(recorded);
  }
}
