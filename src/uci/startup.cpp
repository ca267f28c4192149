// Builds the engine's global tables once, in dependency order.
#include "uci/startup.h"

#include "board/attacks.h"
#include "board/position.h"
#include "board/score.h"
#include "eval/pieces.h"
#include "eval/tables.h"
#include "movegen/picker.h"
#include "search/node.h"
#include "search/options.h"
#include "search/tt.h"

void initialiseTables() {
  initAttackTables();
  initMagicTables();
  initZobristKeys();
  buildPieceSquareTables();
  buildStageSequence();
  ttResize(engineOptions.hash);
  buildPawnMasks();
  buildPawnSquareTables();
  buildMoveCountTables();
  usePopCountInstruction(processorHasPopCount());
}
