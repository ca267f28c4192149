// The "go" command: its parameters, and the search it starts.
#pragma once

#include "search/timecontrol.h"

// Limits read from a "go" line; every keyword anywhere in the line counts, and
// what is missing or unreadable reads as 0. The "searchmoves" texts are read
// against the current position.
SearchLimits parseGo(const char* line);

// Searches the current position under the line's limits and prints the answer.
// Ignored while a search is running.
void goCommand(const char* line);
