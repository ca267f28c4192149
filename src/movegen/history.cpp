// Storage of the quiet-move history.
#include "movegen/history.h"

int32_t history[16][64];
