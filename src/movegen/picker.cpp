// The staged move picker. Each stage hands out moves until it runs dry; moves are
// generated only when their stage is reached, and legality is tested only for a
// move about to be handed out.
#include "movegen/picker.h"

#include "board/queries.h"
#include "board/see.h"
#include "movegen/generators.h"

int32_t StageSequence[StageSequenceLength];
int32_t EvasionStageStart;
int32_t NormalStageStart;

void buildStageSequence() {
  // clang-format off
  constexpr int32_t Sequence[StageSequenceLength] = {
      StageEvasions, StageEnd,                                                      // in check
      StageHash, StageCaptures, StageKillers, StageQuiets, StageBadMoves, StageEnd  // otherwise
  };
  // clang-format on
  for (int i = 0; i < StageSequenceLength; i++) StageSequence[i] = Sequence[i];
  EvasionStageStart = 0;
  NormalStageStart = 2;
}

void startMovePicker(MovePicker& picker, Position& pos, const HistoryTable& history,
                     int32_t seeQuiets) {
  picker.pos = &pos;
  picker.history = &history;
  picker.targets = AllSquares;
  picker.stageIndex = pos.plyRecord->inCheck ? EvasionStageStart : NormalStageStart;
  picker.stageEntered = 1;
  picker.seeQuiets = seeQuiets;
}

namespace {

// Takes the next entry of list into m; false when the list is used up or the
// entry is NoMove.
bool takeNext(MoveList& list, Move& m) {
  if (list.cursor >= list.count) return false;
  m = list.moves[list.cursor++];
  return m != NoMove;
}

// Each stage returns the move it hands out, or NoMove when it is finished.

Move hashStage(MovePicker& p) {
  if (!p.stageEntered) return NoMove;  // the hash move went out on the previous call
  clearMoveList(p.list);
  clearMoveList(p.badList);
  Position& pos = *p.pos;
  const Move m = pos.plyRecord->hashMove;
  if (isPseudoLegal(pos, m) && isLegal(pos, m)) {
    p.stageEntered = 0;
    return m;
  }
  return NoMove;
}

// On a stage's first call, fills the list from the side to move's generator.
void generateOnEntry(MovePicker& p, const CaptureGenerator (&generators)[2]) {
  if (!p.stageEntered) return;
  clearMoveList(p.list);
  generators[p.pos->sideToMove](*p.pos, p.list, p.targets);
  p.stageEntered = 0;
}

Move captureStage(MovePicker& p) {
  Position& pos = *p.pos;
  generateOnEntry(p, GeneratorTables.captures);
  const Move hashMove = pos.plyRecord->hashMove;
  Move m;
  while (takeNext(p.list, m)) {
    if (m == hashMove) continue;
    if (losesExchange(pos, m))
      appendMove(p.badList, m, 0);
    else if (isLegal(pos, m))
      return m;
  }
  return NoMove;
}

// A killer runs in its own stage only when it cannot be among the generated
// captures: empty destination, neither en passant nor a promotion. Castling is
// never a capture, even where the king lands on its own rook's square.
bool fitsKillerStage(const Position& pos, Move killer) {
  const int kind = moveKind(killer);
  return isPseudoLegal(pos, killer) &&
         (kind == MoveKindCastle || (pos.board[moveTo(killer)] == NoPiece &&
                                     (kind == MoveKindNormal || kind == MoveKindDoublePush)));
}

Move killerStage(MovePicker& p) {
  Position& pos = *p.pos;
  const PlyRecord& record = *pos.plyRecord;
  if (p.stageEntered) {
    clearMoveList(p.list);
    if (fitsKillerStage(pos, record.killer1)) appendMove(p.list, record.killer1, 0);
    // Two equal killers would hand the move out twice.
    if (record.killer2 != record.killer1 && fitsKillerStage(pos, record.killer2))
      appendMove(p.list, record.killer2, 0);
    p.stageEntered = 0;
  }
  Move m;
  while (takeNext(p.list, m)) {
    if (m != record.hashMove && isLegal(pos, m)) return m;
  }
  return NoMove;
}

Move quietStage(MovePicker& p) {
  Position& pos = *p.pos;
  if (p.stageEntered) {
    generateOnEntry(p, GeneratorTables.quiets);
    orderByHistory(p.list, 0, pos, *p.history);
  }
  const PlyRecord& record = *pos.plyRecord;
  Move m;
  while (takeNext(p.list, m)) {
    // Killers are skipped whether or not their stage handed them out: one that
    // failed there is not legal here either.
    if (m == record.hashMove || m == record.killer1 || m == record.killer2) continue;
    if (p.seeQuiets && losesExchange(pos, m))
      appendMove(p.badList, m, 0);
    else if (isLegal(pos, m))
      return m;
  }
  return NoMove;
}

Move badMoveStage(MovePicker& p) {
  p.stageEntered = 0;
  Move m;
  while (takeNext(p.badList, m)) {
    if (isLegal(*p.pos, m)) return m;
  }
  return NoMove;
}

// Evasions are legal as generated; only the hash move is brought to the front.
Move evasionStage(MovePicker& p) {
  Position& pos = *p.pos;
  if (p.stageEntered) {
    clearMoveList(p.list);
    GeneratorTables.evasions[pos.sideToMove](pos, p.list);
    const Move hashMove = pos.plyRecord->hashMove;
    for (int i = 0; i < p.list.count; i++) {
      if (p.list.moves[i] != hashMove) continue;
      for (int j = i; j > 0; j--) p.list.moves[j] = p.list.moves[j - 1];
      p.list.moves[0] = hashMove;
      break;
    }
    p.stageEntered = 0;
  }
  Move m;
  return takeNext(p.list, m) ? m : NoMove;
}

Move endStage(MovePicker&) { return NoMove; }

using StageFn = Move (*)(MovePicker&);
// Indexed by stage number.
constexpr StageFn StageFns[8] = {endStage,   hashStage,    captureStage, killerStage,
                                 quietStage, badMoveStage, endStage,     evasionStage};

}  // namespace

Move nextMove(MovePicker& picker) {
  for (;;) {
    const int32_t stage = StageSequence[picker.stageIndex];
    if (stage == StageEnd) return NoMove;
    const Move m = StageFns[stage](picker);
    if (m != NoMove) return m;
    picker.stageIndex++;
    picker.stageEntered = 1;
  }
}
