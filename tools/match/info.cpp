// Reading engine info lines for the match runner's move comments.
#include "tools/match/info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

bool startsWithWord(const std::string& line, const char* word) {
  const size_t n = std::strlen(word);
  // compare() clips the range to the line's length, so a line shorter than word simply differs,
  // and the size test must come before line[n]. "information" fails for "info" because an 'r'
  // follows the word.
  return line.compare(0, n, word) == 0 && (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

namespace {

// Scores and depths are held within this, whatever an engine sends, so that
// nothing done with them can overflow.
constexpr long long MaxInfoNumber = 1000000;

// The next word as a number within MaxInfoNumber; false when it is none.
bool readNumber(std::istringstream& words, int& value) {
  long long read = 0;
  if (!(words >> read)) return false;
  value = int(std::clamp(read, -MaxInfoNumber, MaxInfoNumber));
  return true;
}

}  // namespace

void readInfo(const std::string& line, SearchInfo& info) {
  if (!startsWithWord(line, "info")) return;
  std::istringstream words(line.substr(4));
  SearchInfo read;
  for (std::string word; words >> word && word != "pv" && word != "string";) {
    if (word == "depth" && !readNumber(words, read.depth)) return;
    if (word == "score") {
      std::string kind;
      if (!(words >> kind) || (kind != "cp" && kind != "mate") || !readNumber(words, read.value))
        return;
      read.hasScore = true;
      read.mate = kind == "mate";
    }
  }
  if (read.hasScore) info = read;
}

std::string moveComment(const SearchInfo& info, double seconds) {
  char text[64] = "";
  int n = 0;
  // Only a positive mate count gets '+', so a value of 0, the mover already mated, reads "-M0".
  if (info.hasScore && info.mate)
    n = std::snprintf(text, sizeof text, "%cM%d", info.value > 0 ? '+' : '-', std::abs(info.value));
  else if (info.hasScore)
    n = std::snprintf(text, sizeof text, "%+.2f", info.value / 100.0);
  if (info.hasScore && info.depth >= 0)
    n += std::snprintf(text + n, sizeof text - n, "/%d", info.depth);
  if (n > 0) n += std::snprintf(text + n, sizeof text - n, " ");
  std::snprintf(text + n, sizeof text - n, "%.2fs", seconds);
  return text;
}
