// Evaluation tables (stub until they land).
#include "eval/tables.h"

void buildPieceSquareTables() {}
void buildPawnMasks() {}
void buildPawnSquareTables() {}
