// Reading engine info lines for the match runner's move comments.
#include "tools/match/info.h"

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

void readInfo(const std::string& line, SearchInfo& info) {
  if (!startsWithWord(line, "info")) return;
  std::istringstream words(line.substr(4));
  // The values are gathered here and copied as a whole at the end, so a malformed number midway
  // changes nothing. A scored line without a depth therefore resets the depth to -1.
  SearchInfo read;
  for (std::string word; words >> word && word != "pv" && word != "string";) {
    if (word == "depth" && !(words >> read.depth)) return;
    if (word == "score") {
      std::string kind;
      if (!(words >> kind >> read.value) || (kind != "cp" && kind != "mate")) return;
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
