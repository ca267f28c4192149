// Forks, pins, discovered attacks and undefended pieces, found where a line
// wins a piece.
#include "tools/review/tactics.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/queries.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position afterMove;   // the move played
Position afterReply;  // and the reply

bool isSlider(int code) { return ((1u << code) & SliderCodes) != 0; }

Bitboard attacksOf(const Position& pos, Square s, Bitboard occ) {
  return pieceAttacks(pos.board[s], s, occ);
}

bool isDefended(const Position& pos, Square s) {
  return attackersOf(pos, s, colourOf(pos.board[s])) != 0;
}

// A piece the striker wins something against: the king, a piece worth more
// than the striker, or one that nothing defends.
bool isTarget(const Position& pos, Square s, int striker) {
  const int code = pos.board[s];
  return isKing(code) || pieceValue(typeOf(code)) > pieceValue(typeOf(striker)) ||
         !isDefended(pos, s);
}

void orderTargets(std::vector<PieceOn>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const PieceOn& a, const PieceOn& b) {
    const int va = isKing(a.code) ? 100000 : pieceValue(typeOf(a.code));
    const int vb = isKing(b.code) ? 100000 : pieceValue(typeOf(b.code));
    return va > vb;
  });
}

// Where the lost piece stood after the reply: where it was taken, traced back
// through its own side's moves in between.
Square squareAfterReply(const PlayedLine& line, const MaterialGain& lost) {
  Square s = lost.square;
  for (int i = lost.step - 1; i >= 2; --i)
    if (line.steps[size_t(i)].mover == line.side && moveTo(line.steps[size_t(i)].move) == s)
      s = moveFrom(line.steps[size_t(i)].move);
  return s;
}

Tactic none() { return {TacticKind::None, {NoPiece, NoSquare}, {}, false, NoSquare}; }

// The reply's piece attacks two targets, the lost piece one of them.
Tactic fork(const Position& pos, Square striker, Square lostOn) {
  const Colour us = Colour(pos.sideToMove);
  Tactic tactic{TacticKind::Fork, {pos.board[striker], striker}, {}, true, lostOn};
  Bitboard attacked = attacksOf(pos, striker, occupancy(pos)) & pos.pieces[us];
  // Pawns count as targets only where a pawn is what the line wins.
  if (!isPawn(pos.board[lostOn])) attacked &= ~(pos.pieces[pieceCode(Pawn, us)]);
  while (attacked) {
    const Square s = popLowest(attacked);
    if (isTarget(pos, s, pos.board[striker])) tactic.targets.push_back({pos.board[s], s});
  }
  const bool hitsLost = std::any_of(tactic.targets.begin(), tactic.targets.end(),
                                    [&](const PieceOn& target) { return target.square == lostOn; });
  if (tactic.targets.size() < 2 || !hitsLost) return none();
  orderTargets(tactic.targets);
  return tactic;
}

// The first piece of colour c behind s on the line from slider through s.
Square behind(const Position& pos, Square slider, Square s, Colour c) {
  const Bitboard occ = occupancy(pos);
  const Bitboard seen = attacksOf(pos, slider, occ);
  const Bitboard beyond = attacksOf(pos, slider, occ & ~bitOf(s)) & ~seen & pos.pieces[c];
  return beyond ? lowestSquare(beyond) : NoSquare;
}

// A slider of theirs holds the lost piece against the king or a piece worth
// more, where it did not before the move.
Tactic pin(const Position& before, const Position& pos, Square replyTo, Square lostOn) {
  const Colour us = colourOf(pos.board[lostOn]);
  Bitboard sliders = pos.pieces[opposite(us)];
  while (sliders) {
    const Square slider = popLowest(sliders);
    if (!isSlider(pos.board[slider]) || !(attacksOf(pos, slider, occupancy(pos)) & bitOf(lostOn)))
      continue;
    const Square back = behind(pos, slider, lostOn, us);
    if (back == NoSquare) continue;
    const int held = pos.board[back];
    if (!isKing(held) && pieceValue(typeOf(held)) <= pieceValue(typeOf(pos.board[lostOn])))
      continue;
    const bool pinnedBefore =
        before.board[slider] == pos.board[slider] && before.board[lostOn] == pos.board[lostOn] &&
        before.board[back] == held && behind(before, slider, lostOn, us) == back;
    if (pinnedBefore) continue;
    return {TacticKind::Pin,
            {pos.board[slider], slider},
            {{pos.board[lostOn], lostOn}, {held, back}},
            slider == replyTo,
            lostOn};
  }
  return none();
}

// The reply moves a piece off the line of one of their sliders, which now
// strikes the lost piece, or gives check while the moved piece attacks it.
Tactic discoveredAttack(const Position& prior, const Position& pos, Square replyTo, Square lostOn) {
  const Colour us = colourOf(pos.board[lostOn]);
  const bool replyAttacksLost = (attacksOf(pos, replyTo, occupancy(pos)) & bitOf(lostOn)) != 0;
  Bitboard sliders = pos.pieces[opposite(us)] & ~bitOf(replyTo);
  while (sliders) {
    const Square slider = popLowest(sliders);
    if (!isSlider(pos.board[slider])) continue;
    const Bitboard opened = attacksOf(pos, slider, occupancy(pos)) &
                            ~attacksOf(pos, slider, occupancy(prior)) & pos.pieces[us];
    const PieceOn striker{pos.board[slider], slider};
    if ((opened & bitOf(lostOn)) && isTarget(pos, lostOn, pos.board[slider]))
      return {TacticKind::DiscoveredAttack, striker, {{pos.board[lostOn], lostOn}}, false, lostOn};
    const Square king = pos.kingSquare[us];
    if ((opened & bitOf(king)) && replyAttacksLost)
      return {TacticKind::DiscoveredAttack,
              striker,
              {{pos.board[king], king}, {pos.board[lostOn], lostOn}},
              false,
              lostOn};
  }
  return none();
}

// The move took the last defence from a piece that the line then takes.
Tactic undefended(const Position& before, const Position& after, const PlayedLine& line,
                  const MaterialGain& lost, Square lostOn) {
  const int code = after.board[lostOn];
  const bool moved = moveTo(line.steps[0].move) == lostOn;
  if (moved || before.board[lostOn] != code || !isDefended(before, lostOn) ||
      isDefended(after, lostOn))
    return none();
  const LineStep& capture = line.steps[size_t(lost.step)];
  return {TacticKind::Undefended,
          {capture.moved, moveFrom(capture.move)},
          {{code, lostOn}},
          false,
          lostOn};
}

}  // namespace

Tactic findTactic(const Position& before, const PlayedLine& line, const MaterialGain& lost) {
  if (lost.step < 1 || lost.promotion || line.steps.size() < 2) return none();
  const Square lostOn = squareAfterReply(line, lost);
  UndoRecord undo;
  afterMove = before;
  makeMove(afterMove, undo, line.steps[0].move);
  afterReply = afterMove;
  makeMove(afterReply, undo, line.steps[1].move);
  // Taken by the reply itself, the piece stood there after the move.
  const Position& standing = lost.step == 1 ? afterMove : afterReply;
  if (standing.board[lostOn] == NoPiece || colourOf(standing.board[lostOn]) != line.side)
    return none();
  const Square replyTo =
      moveKind(line.steps[1].move) == MoveKindCastle ? NoSquare : moveTo(line.steps[1].move);
  if (lost.step >= 2 && replyTo != NoSquare) {
    for (const Tactic& tactic :
         {fork(afterReply, replyTo, lostOn), pin(before, afterReply, replyTo, lostOn),
          discoveredAttack(afterMove, afterReply, replyTo, lostOn)})
      if (tactic.kind != TacticKind::None) return tactic;
  }
  return undefended(before, afterMove, line, lost, lostOn);
}
