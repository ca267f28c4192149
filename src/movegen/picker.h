// The staged move picker of the main search: hash move, good captures, killers,
// quiet moves, then the deferred losing moves; or, in check, the evasions alone.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/history.h"
#include "movegen/movelist.h"

// Stage numbers, as stored in StageSequence.
enum PickerStage : int32_t {
  StageHash = 1,
  StageCaptures = 2,
  StageKillers = 3,
  StageQuiets = 4,
  StageBadMoves = 5,
  StageEnd = 6,
  StageEvasions = 7
};

inline constexpr int StageSequenceLength = 8;

// The order of stages; a picker walks it from its start index up to StageEnd.
extern int32_t StageSequence[StageSequenceLength];
// Start index for nodes in check (evasions, end) and for all others (hash,
// captures, killers, quiets, bad moves, end).
extern int32_t EvasionStageStart;
extern int32_t NormalStageStart;

// Fills StageSequence and the two start indices; part of the start-up sequence.
void buildStageSequence();

struct MovePicker {
  MoveList list;         // moves of the current stage; its cursor is the hand-out position
  MoveList badList;      // moves deferred for a negative exchange value (scores unused)
  Position* pos;         // the node's position; its plyRecord supplies hash move and killers
  const HistoryTable* history;  // orders the quiet moves
  Bitboard targets;      // destinations passed to the capture and quiet generators
  int32_t stageIndex;    // index into StageSequence
  int32_t stageEntered;  // 1 while the current stage still has to be set up
  int32_t seeQuiets;     // non-zero: quiet moves with a negative exchange value are deferred too
};

// Prepares picker for the node at pos, whose plyRecord must already hold inCheck,
// pinned, hashMove and the killers; quiet moves come in the order of history.
void startMovePicker(MovePicker& picker, Position& pos, const HistoryTable& history,
                     int32_t seeQuiets);

// The next legal move, or NoMove once all have been handed out (and for ever after).
// StageSequence[picker.stageIndex] then names the stage the move came from.
Move nextMove(MovePicker& picker);
