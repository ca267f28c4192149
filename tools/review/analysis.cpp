// The review's searches, run in-process as the engine runs them for "go".
#include "tools/review/analysis.h"

#include "search/driver.h"
#include "search/options.h"
#include "search/report.h"
#include "search/rootmoves.h"
#include "search/timecontrol.h"
#include "search/tt.h"

SearchOutcome searchPosition(const Position& pos, const ReviewLimit& limit, bool freshTable) {
  if (freshTable) ttClear();
  // Full strength, one line; the answer goes nowhere, so no time is kept back
  // for it. The options and the output switch are put back afterwards.
  const EngineOptions options = engineOptions;
  const bool output = searchOutputEnabled;
  engineOptions.limitStrength = 0;
  engineOptions.multiPv = 1;
  engineOptions.moveOverhead = 0;
  searchLimits = SearchLimits{};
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
  searchOutputEnabled = false;
  resetSearch(pos);
  iterativeDeepening(pos);
  searchOutputEnabled = output;
  engineOptions = options;

  const SearchResult& result = searchResult;
  SearchOutcome outcome{result.score, result.depth, nodes, {}};
  outcome.line.assign(result.pv.moves, result.pv.moves + result.pv.count);
  return outcome;
}
