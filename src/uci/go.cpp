// The "go" command.
#include "uci/go.h"

#include <cstring>

#include "search/driver.h"
#include "uci/numbers.h"
#include "uci/options.h"
#include "uci/position_command.h"

namespace {

int16_t shortNumberAfter(const char* line, const char* keyword) {
  return int16_t(clampNumber(numberAfter(line, keyword), INT16_MIN, INT16_MAX));
}

bool contains(const char* line, const char* word) { return std::strstr(line, word) != nullptr; }

}  // namespace

SearchLimits parseGo(const char* line) {
  SearchLimits limits{};
  // "searchmoves" is recognised but its moves are not used: all moves are searched.
  limits.ponder = contains(line, "ponder");
  limits.infinite = contains(line, "infinite");
  limits.depth = shortNumberAfter(line, "depth");
  limits.mate = shortNumberAfter(line, "mate");
  limits.wtime = numberAfter(line, "wtime");
  limits.btime = numberAfter(line, "btime");
  limits.winc = numberAfter(line, "winc");
  limits.binc = numberAfter(line, "binc");
  limits.nodeLimit = numberAfter(line, "nodes");
  limits.movetime = numberAfter(line, "movetime");
  limits.movestogo = shortNumberAfter(line, "movestogo");
  return limits;
}

void goCommand(const char* line) {
  // A second search cannot start inside the first.
  if (searchInProgress()) return;
  searchLimits = parseGo(line);
  resetSearch(currentPosition);
  iterativeDeepening(currentPosition);
  applyDeferredOptions();
}
