// Builds the engine's global tables once, in dependency order.
#include "uci/startup.h"

#include "board/attacks.h"
#include "board/position.h"
#include "board/score.h"
#include "eval/tables.h"
#include "movegen/picker.h"

void initialiseTables() {
  initAttackTables();
  initMagicTables();
  initZobristKeys();
  buildPieceSquareTables();
  buildStageSequence();
  buildPawnMasks();
  buildPawnSquareTables();
}
