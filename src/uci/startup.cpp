// Builds the engine's global tables once, in dependency order.
#include "uci/startup.h"

#include "board/attacks.h"
#include "board/position.h"
#include "eval/score.h"
#include "eval/tables.h"

void initialiseTables() {
  initAttackTables();
  initMagicTables();
  initZobristKeys();
  buildPieceSquareTables();
  buildPawnMasks();
  buildPawnSquareTables();
}
