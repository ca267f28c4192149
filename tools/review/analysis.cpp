// The review's searches, run in-process as the engine runs them for "go".
#include "tools/review/analysis.h"

#include <algorithm>
#include <cstring>

#include "search/driver.h"
#include "search/options.h"
#include "search/report.h"
#include "search/rootmoves.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "search/tt.h"

namespace {

// Forgets everything earlier searches left behind that could steer this one.
void startFromNothing() {
  if (transpositionTable.bytes != uint64_t(ReviewTableMb) << 20) ttResize(ReviewTableMb);
  ttClear();
  searchGeneration = 0;
  clearHistoryAndKillers(mainSearch);
  std::memset(static_cast<void*>(&mainSearch.caches), 0, sizeof mainSearch.caches);
}

void setLimit(const ReviewLimit& limit) {
  switch (limit.kind) {
    case ReviewLimit::Kind::Depth:
      searchLimits.depth = int16_t(limit.amount);
      break;
    case ReviewLimit::Kind::Nodes:
      searchLimits.nodeLimit = limit.amount;
      break;
    default:
      searchLimits.movetime = limit.amount;
      break;
  }
}

}  // namespace

SearchOutcome searchPosition(const Position& pos, const ReviewLimit& limit,
                             const std::vector<Move>& moves, int lines) {
  startFromNothing();
  // Full strength; the answer goes nowhere, so no time is kept back for it.
  // The options and the output switch are put back afterwards.
  const EngineOptions options = engineOptions;
  const bool output = searchOutputEnabled;
  engineOptions.limitStrength = 0;
  engineOptions.multiPv = std::clamp(lines, 1, int(MaxMultiPv));
  engineOptions.moveOverhead = 0;
  searchLimits = SearchLimits{};
  setLimit(limit);
  const int count = std::min(int(moves.size()), MaxSearchMoves);
  std::copy(moves.begin(), moves.begin() + count, searchLimits.searchMoves);
  searchLimits.searchMoveCount = count;
  searchOutputEnabled = false;
  resetSearch(pos);
  iterativeDeepening(pos);
  searchOutputEnabled = output;
  engineOptions = options;

  SearchOutcome outcome{searchResult.depth, searchNodes(), {}};
  const int found = std::max(rootMoves.completedLines, searchResult.pv.count ? 1 : 0);
  for (int i = 0; i < found; ++i) {
    const SearchResult& line = i == 0 ? searchResult : rootMoves.lines[i];
    outcome.lines.push_back({line.score, {line.pv.moves, line.pv.moves + line.pv.count}});
  }
  return outcome;
}

void setReviewThreads(int count) { setSearchThreads(count); }
