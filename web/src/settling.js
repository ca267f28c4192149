// Tells when the board has settled: body[data-board] is "moving" while a new
// position is being drawn (animated) and "still" once every drawing is done,
// so that whatever waits for the board (a test, a screenshot) waits on that.

export function reportSettling(board) {
  const draw = board.setPosition.bind(board);
  let drawing = 0;
  document.body.dataset.board = "still";
  board.setPosition = (fen, animated) => {
    drawing++;
    document.body.dataset.board = "moving";
    return draw(fen, animated).finally(() => {
      if (--drawing === 0) document.body.dataset.board = "still";
    });
  };
}
