// The "go" command.
#include "uci/go.h"

#include <cstring>

#include "board/movetext.h"
#include "search/driver.h"
#include "search/options.h"
#include "search/report.h"
#include "search/wdl.h"
#include "uci/numbers.h"
#include "uci/options.h"
#include "uci/position_command.h"

namespace {

int16_t shortNumberAfter(const char* line, const char* keyword) {
  return int16_t(clampNumber(numberAfter(line, keyword), INT16_MIN, INT16_MAX));
}

// Clock values beyond any game's (some 30,000 years either way) are held there,
// so that the budgets computed from them cannot overflow.
constexpr int64_t ClockValueLimit = INT64_C(1000000000000000);

int64_t clockNumberAfter(const char* line, const char* keyword) {
  return clampNumber(numberAfter(line, keyword), -ClockValueLimit, ClockValueLimit);
}

// A move time is held to 32-bit milliseconds (some 24 days), which the check
// reads: a longer one stays long rather than wrapping round to a short one.
int64_t moveTimeAfter(const char* line) {
  return clampNumber(numberAfter(line, "movetime"), INT32_MIN, INT32_MAX);
}

bool contains(const char* line, const char* word) { return std::strstr(line, word) != nullptr; }

// The words of a "go" line; one of them ends a "searchmoves" list.
constexpr const char* GoKeywords[] = {"searchmoves", "ponder", "infinite", "depth", "mate",
                                      "wtime", "btime", "winc", "binc", "nodes", "movetime",
                                      "movestogo"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isGoKeyword(const char* text, size_t length) {
  for (const char* keyword : GoKeywords)
    if (std::strlen(keyword) == length && std::strncmp(text, keyword, length) == 0) return true;
  return false;
}

// The moves listed after "searchmoves", up to the next keyword or the end of the
// line: every text that names a move of the side to move in the current
// position. Other texts are skipped.
void readSearchMoves(const char* line, SearchLimits& limits) {
  const char* p = std::strstr(line, "searchmoves");
  if (!p) return;
  p += std::strlen("searchmoves");
  for (;;) {
    while (isBlank(*p)) ++p;
    size_t length = 0;
    while (p[length] && !isBlank(p[length])) ++length;
    if (length == 0 || isGoKeyword(p, length)) return;
    const Move m = textToMove(p);
    if (m != NoMove && limits.searchMoveCount < MaxSearchMoves) limits.searchMoves[limits.searchMoveCount++] = m;
    p += length;
  }
}

}  // namespace

SearchLimits parseGo(const char* line) {
  SearchLimits limits{};
  readSearchMoves(line, limits);
  limits.ponder = contains(line, "ponder");
  limits.infinite = contains(line, "infinite");
  limits.depth = shortNumberAfter(line, "depth");
  limits.mate = shortNumberAfter(line, "mate");
  limits.wtime = clockNumberAfter(line, "wtime");
  limits.btime = clockNumberAfter(line, "btime");
  limits.winc = clockNumberAfter(line, "winc");
  limits.binc = clockNumberAfter(line, "binc");
  limits.nodeLimit = numberAfter(line, "nodes");
  limits.movetime = moveTimeAfter(line);
  limits.movestogo = shortNumberAfter(line, "movestogo");
  return limits;
}

void goCommand(const char* line) {
  // A second search cannot start inside the first.
  if (searchInProgress()) return;
  searchLimits = parseGo(line);
  // The search prints castling as its root writes it, whatever "position" comes meanwhile.
  setCastlingText(currentPosition, engineOptions.chess960 != 0);
  resetSearch(currentPosition);
  rootMaterialGone = materialGone(currentPosition);
  iterativeDeepening(currentPosition);
  applyDeferredOptions();
}
