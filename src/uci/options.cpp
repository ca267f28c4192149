// The "setoption" command and the option declarations of the "uci" answer.
// A line names one option, by its whole name in any case and with any blanks
// between its words, and gives its value after the word "value".
#include "uci/options.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "board/build.h"
#include "platform/output.h"
#include "search/driver.h"
#include "search/options.h"
#include "search/strength.h"
#include "search/threads.h"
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
    "option name UCI_Elo type spin default 2100 min 600 max 2100",
};

struct TrafficText {
  const char* text;
  TrafficLimit mode;
};

constexpr TrafficText TrafficTexts[] = {
    {"Ultrafast", TrafficUltrafast}, {"Fast", TrafficFast},     {"Normal", TrafficNormal},
    {"Analyse", TrafficAnalyse},     {"Ignore", TrafficIgnore},
};

// What changes the table waits for the end of a running search, and whether the
// number of threads does.
enum class TableChange { None, Clear, Resize };
TableChange pendingTableChange = TableChange::None;
bool threadsPending = false;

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

// The value of a "setoption" line: the text after the word "value", without the
// blanks around it; absent when the line has no such word.
struct OptionValue {
  std::string_view text;
  bool given;
};

int32_t spinValue(const OptionValue& value, int64_t low, int64_t high) {
  // The view always ends at the line's end or at a blank, so the digits stop there.
  return int32_t(clampNumber(numberAt(value.text.data()), low, high));
}

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A check option's value: 1 for "true", 0 for "false" (in any case), unchanged otherwise.
void setCheck(const OptionValue& value, int32_t& option) {
  if (sameWord(value.text, "true")) option = 1;
  if (sameWord(value.text, "false")) option = 0;
}

void setHash(const OptionValue& value) {
  if (!value.given) return;
  engineOptions.hash = spinValue(value, INT32_MIN, INT32_MAX);
  requestTableChange(TableChange::Resize);
}

// Combo values are the declared words exactly.
void setTrafficLimit(const OptionValue& value) {
  for (const TrafficText& t : TrafficTexts)
    if (value.text == t.text) engineOptions.trafficLimit = t.mode;
}

void setTrafficDepth(const OptionValue& value) {
  if (value.given) engineOptions.trafficDepth = 2 * spinValue(value, INT32_MIN / 2, INT32_MAX / 2);
}

void setMultiPv(const OptionValue& value) {
  if (value.given) engineOptions.multiPv = spinValue(value, 1, MaxMultiPv);
}

void setPonder(const OptionValue& value) { setCheck(value, engineOptions.ponder); }

void setMoveOverhead(const OptionValue& value) {
  if (value.given) engineOptions.moveOverhead = spinValue(value, 0, MaxMoveOverheadMs);
}

// A button: whatever follows its name, it only presses it.
void clearHash(const OptionValue&) { requestTableChange(TableChange::Clear); }

void setChess960(const OptionValue& value) { setCheck(value, engineOptions.chess960); }

void setLimitStrength(const OptionValue& value) { setCheck(value, engineOptions.limitStrength); }

void setElo(const OptionValue& value) {
  if (value.given) engineOptions.eloLevel = spinValue(value, MinLevelElo, MaxLevelElo);
}

// The running search keeps its threads; the new number comes with its answer.
void setThreads(const OptionValue& value) {
  if (!value.given) return;
  engineOptions.threads = spinValue(value, 1, MaxSearchThreads);
  if (searchInProgress())
    threadsPending = true;
  else
    setSearchThreads(engineOptions.threads);
}

void setShowWdl(const OptionValue& value) { setCheck(value, engineOptions.showWdl); }

void setLevelThinking(const OptionValue& value) { setCheck(value, engineOptions.levelThinking); }

void setLevelSeed(const OptionValue& value) {
  if (!value.given) return;
  engineOptions.levelSeed = uint64_t(clampNumber(numberAt(value.text.data()), 0, INT64_MAX));
  seedLevelChoices(engineOptions.levelSeed);
}

struct OptionRule {
  const char* name;
  void (*set)(const OptionValue& value);
};

constexpr OptionRule OptionRules[] = {
    {"Hash", setHash},
    {"Traffic Limit", setTrafficLimit},
    {"Traffic Depth", setTrafficDepth},
    {"MultiPV", setMultiPv},
    {"Ponder", setPonder},
    {"Move Overhead", setMoveOverhead},
    {"Clear Hash", clearHash},
    {"UCI_Chess960", setChess960},
    {"UCI_LimitStrength", setLimitStrength},
    {"UCI_Elo", setElo},
    {"Threads", setThreads},
    {"UCI_ShowWDL", setShowWdl},
    {"Level Thinking Time", setLevelThinking},
    // Not declared: lets tests repeat the levels' random choices.
    {"Level Seed", setLevelSeed},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of text from p on, and p moved past it; empty at the end.
std::string_view nextWord(const char*& p) {
  while (isBlank(*p)) ++p;
  const char* start = p;
  while (*p && !isBlank(*p)) ++p;
  return std::string_view(start, size_t(p - start));
}

// Longer than any option's name.
constexpr size_t MaxNameLength = 64;

// An option's name as a line gives it, its words joined by single blanks.
struct OptionName {
  char text[MaxNameLength];
  size_t length;
};

// Splits "setoption name NAME [value VALUE]" into the name and the value. False
// when the line names nothing, or nothing as short as an option's name.
bool readOptionText(const char* line, OptionName& name, OptionValue& value) {
  const char* p = line + std::strlen("setoption");
  if (!sameWord(nextWord(p), "name")) return false;
  name.length = 0;
  value = {std::string_view(), false};
  for (std::string_view word = nextWord(p); !word.empty(); word = nextWord(p)) {
    if (sameWord(word, "value")) {
      while (isBlank(*p)) ++p;
      size_t length = std::strlen(p);
      while (length > 0 && isBlank(p[length - 1])) --length;
      value = {std::string_view(p, length), true};
      break;
    }
    const size_t separator = name.length > 0 ? 1 : 0;
    if (name.length + separator + word.size() >= MaxNameLength) return false;
    if (separator) name.text[name.length++] = ' ';
    std::memcpy(name.text + name.length, word.data(), word.size());
    name.length += word.size();
  }
  return name.length > 0;
}

}  // namespace

void printOptionDeclarations() {
  for (const char* declaration : OptionDeclarations) printAndFlush("%s\n", declaration);
  if (MaxSearchThreads > 1) printAndFlush("%s\n", ThreadsDeclaration);
  printAndFlush("option name UCI_ShowWDL type check default false\n");
  printAndFlush("option name Level Thinking Time type check default true\n");
}

void setOptionCommand(const char* line) {
  OptionName name;
  OptionValue value;
  if (!readOptionText(line, name, value)) return;
  for (const OptionRule& rule : OptionRules)
    if (sameWord(std::string_view(name.text, name.length), rule.name)) rule.set(value);
}

void applyDeferredOptions() {
  const TableChange change = pendingTableChange;
  pendingTableChange = TableChange::None;
  changeTable(change);
  if (threadsPending) setSearchThreads(engineOptions.threads);
  threadsPending = false;
}
