// The board library shows a piece moved by two clicks once the move's
// animation ends, by the square its input then holds; when the click's own
// pointer release has already ended that input, the square is gone and the
// library warns of "invalid square null". The board is redrawn then anyway,
// so a piece shown on no square is simply not shown.

export function quietenMissingSquares(board) {
  const view = board.view;
  const setPieceVisibility = view.setPieceVisibility.bind(view);
  view.setPieceVisibility = (square, visible) => {
    if (square) setPieceVisibility(square, visible);
  };
}
