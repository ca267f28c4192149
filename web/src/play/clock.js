// The clock of a game with a time control: each side's time left in ms. As on
// the sites, a side's clock starts at its first move: the time it takes for
// that move is not counted, and from then on its turns are, its increment
// added after each move. Analysis pauses it (pause keeps restarting the
// running side's turn).

export class Clock {
  // setting: the Time menu's value, "clock:base:increment" in ms; null for
  // a time per move, which has no clock.
  static fromSetting(setting, now) {
    const [kind, base, inc] = setting.split(":");
    return kind === "clock" ? new Clock(Number(base), Number(inc), now) : null;
  }

  // now: the time in ms (performance.now by default).
  constructor(base, inc, now = () => performance.now()) {
    this.base = base;
    this.w = base;
    this.b = base;
    this.inc = inc;
    this.now = now;
    this.turn = null; // the side to move, or null once the game is over
    this.running = null; // the side whose time runs: the side to move once it has moved
    this.since = 0;
  }

  // Charges the time used to the side that was running and adds its
  // increment when it has moved; turn ("w" or "b") is to move now, moves
  // ({w, b}) counts each side's moves so far, and over stops the clock.
  switchTo(turn, moves, over) {
    const now = this.now();
    if (this.running) {
      this[this.running] -= now - this.since;
      if (this.running !== turn) this[this.running] += this.inc;
    }
    this.turn = over ? null : turn;
    this.running = over || moves[turn] === 0 ? null : turn;
    this.since = now;
  }

  stop() {
    if (this.running) this[this.running] -= this.now() - this.since;
    this.running = null;
    this.turn = null;
  }

  // The time the running side uses from now on counts; that until now does not.
  pause() {
    this.since = this.now();
  }

  // The time left to side, counting the running side's time used so far.
  left(side) {
    return side === this.running ? this[side] - (this.now() - this.since) : this[side];
  }

  // Ends the running side's time at zero.
  flag() {
    this[this.running] = 0;
  }

  // The clock as kept across a reload: each side's time left, as it stands.
  saved() {
    return { base: this.base, inc: this.inc, w: this.left("w"), b: this.left("b") };
  }

  // A clock kept by saved(), stopped; the game's next switchTo runs it.
  static restored({ base, inc, w, b }, now) {
    const clock = new Clock(base, inc, now);
    clock.w = w;
    clock.b = b;
    return clock;
  }
}

// Time in ms as the clock shows it: "m:ss", rounded up.
export function clockText(ms) {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
