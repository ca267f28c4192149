// Tells when the board has settled: body[data-board] is "moving" while a new
// position is being drawn (animated) or the board turns, and "still" once every
// drawing is done, so that whatever waits for the board (a test, a screenshot)
// waits on that.

export function reportSettling(board) {
  let drawing = 0;
  document.body.dataset.board = "still";
  for (const name of ["setPosition", "setOrientation"]) {
    const draw = board[name].bind(board);
    board[name] = (...args) => {
      drawing++;
      document.body.dataset.board = "moving";
      return Promise.resolve(draw(...args)).finally(() => {
        if (--drawing === 0) document.body.dataset.board = "still";
      });
    };
  }
}
