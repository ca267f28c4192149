// The clock of a game with a time control: each side's time left in ms, the
// running side charged for the time it uses, its increment added once it has
// moved. Analysis pauses it (pause keeps restarting the running side's turn).

export class Clock {
  // setting: the Time menu's value, "clock:base:increment" in ms; null for
  // a time per move, which has no clock.
  static fromSetting(setting) {
    const [kind, base, inc] = setting.split(":");
    return kind === "clock" ? new Clock(Number(base), Number(inc)) : null;
  }

  constructor(base, inc) {
    this.w = base;
    this.b = base;
    this.inc = inc;
    this.running = null; // "w", "b", or null when stopped
    this.since = 0;
  }

  // Charges the time used to the side that was running, adds its increment
  // when it has moved (turn, the side to move now, is the other one), and
  // runs turn's clock, or none once the game is over.
  switchTo(turn, moved, over) {
    const now = performance.now();
    if (this.running) {
      this[this.running] -= now - this.since;
      if (moved && this.running !== turn) this[this.running] += this.inc;
    }
    this.running = over ? null : turn;
    this.since = now;
  }

  stop() {
    if (!this.running) return;
    this[this.running] -= performance.now() - this.since;
    this.running = null;
  }

  // The time the running side uses from now on counts; that until now does not.
  pause() {
    this.since = performance.now();
  }

  // The time left to side, counting the running side's time used so far.
  left(side) {
    return side === this.running ? this[side] - (performance.now() - this.since) : this[side];
  }

  // Ends the running side's time at zero.
  flag() {
    this[this.running] = 0;
  }
}

// Time in ms as the clock shows it: "m:ss", rounded up.
export function clockText(ms) {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
