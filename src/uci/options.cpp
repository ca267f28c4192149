// The "setoption" command and the option declarations of the "uci" answer.
// Options are found by fixed texts anywhere in the line, so one line may set
// several.
#include "uci/options.h"

#include <cstring>

#include "board/build.h"
#include "platform/output.h"
#include "search/driver.h"
#include "search/options.h"
#include "search/strength.h"
#include "search/tt.h"
#include "uci/numbers.h"

namespace {

// In the order the "uci" answer lists them. The first three keep their original
// texts, trailing space included; the later ones were added after them.
constexpr const char* OptionDeclarations[] = {
    HashDeclaration,
    // One declaration, written over two lines.
    ("option name Traffic Limit type combo default Normal var Ultrafast var Fast var Normal "
     "var Analyse var Ignore "),
    "option name Traffic Depth type spin default 10 min 0 max 255 ",
    "option name MultiPV type spin default 1 min 1 max 64",
    "option name Ponder type check default false",
    "option name Move Overhead type spin default 50 min 0 max 5000",
    "option name Clear Hash type button",
    "option name UCI_Chess960 type check default false",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 2100 min 1350 max 2100",
};

struct TrafficText {
  const char* text;
  TrafficLimit mode;
};

// Tested in this order; a later match overrides an earlier one.
constexpr TrafficText TrafficTexts[] = {
    {"Traffic Limit value Normal", TrafficNormal},
    {"Traffic Limit value Ultrafast", TrafficUltrafast},
    {"Traffic Limit value Fast", TrafficFast},
    {"Traffic Limit value Analyse", TrafficAnalyse},
    {"Traffic Limit value Ignore", TrafficIgnore},
};

// What changes the table waits for the end of a running search.
enum class TableChange { None, Clear, Resize };
TableChange pendingTableChange = TableChange::None;

void changeTable(TableChange change) {
  if (change == TableChange::Resize)
    ttResize(engineOptions.hash);
  else if (change == TableChange::Clear)
    ttClear();
}

// The running search keeps its table; the change comes with its answer. A resize
// empties the table too, so it covers a clear.
void requestTableChange(TableChange change) {
  if (!searchInProgress())
    changeTable(change);
  else if (change > pendingTableChange)
    pendingTableChange = change;
}

// The number after text, limited to [low, high].
int32_t optionNumber(const char* line, const char* text, int64_t low, int64_t high) {
  return int32_t(clampNumber(numberAfter(line, text), low, high));
}

// A check option's value: 1 for "true", 0 for "false", unchanged otherwise.
void setCheck(const char* line, const char* text, int32_t& value) {
  const char* at = std::strstr(line, text);
  if (!at) return;
  const char* word = at + std::strlen(text);
  if (*word == ' ') ++word;
  if (std::strncmp(word, "true", 4) == 0) value = 1;
  if (std::strncmp(word, "false", 5) == 0) value = 0;
}

}  // namespace

void printOptionDeclarations() {
  for (const char* declaration : OptionDeclarations) printAndFlush("%s\n", declaration);
}

void setOptionCommand(const char* line) {
  if (std::strstr(line, "Hash value")) {
    engineOptions.hash = optionNumber(line, "Hash value", INT32_MIN, INT32_MAX);
    requestTableChange(TableChange::Resize);
  }
  for (const TrafficText& t : TrafficTexts)
    if (std::strstr(line, t.text)) engineOptions.trafficLimit = t.mode;
  if (std::strstr(line, "Traffic Depth value")) {
    const int64_t plies = clampNumber(numberAfter(line, "Traffic Depth value"), INT32_MIN / 2, INT32_MAX / 2);
    engineOptions.trafficDepth = int32_t(2 * plies);
  }
  if (std::strstr(line, "MultiPV value"))
    engineOptions.multiPv = optionNumber(line, "MultiPV value", 1, MaxMultiPv);
  setCheck(line, "Ponder value", engineOptions.ponder);
  if (std::strstr(line, "Move Overhead value"))
    engineOptions.moveOverhead = optionNumber(line, "Move Overhead value", 0, MaxMoveOverheadMs);
  if (std::strstr(line, "Clear Hash")) requestTableChange(TableChange::Clear);
  setCheck(line, "UCI_Chess960 value", engineOptions.chess960);
  setCheck(line, "UCI_LimitStrength value", engineOptions.limitStrength);
  if (std::strstr(line, "UCI_Elo value"))
    engineOptions.eloLevel = optionNumber(line, "UCI_Elo value", MinLevelElo, MaxLevelElo);
  // Not declared: lets tests repeat the levels' random choices.
  if (std::strstr(line, "Level Seed value")) {
    engineOptions.levelSeed = uint64_t(clampNumber(numberAfter(line, "Level Seed value"), 0, INT64_MAX));
    seedLevelChoices(engineOptions.levelSeed);
  }
}

void applyDeferredOptions() {
  const TableChange change = pendingTableChange;
  pendingTableChange = TableChange::None;
  changeTable(change);
}
