// What an engine says while it thinks: the score and depth of its info lines,
// and the comment that the match's PGN gives each move from them.
#pragma once

#include <string>

// The latest score and depth an engine reported while it thought about a move.
struct SearchInfo {
  bool hasScore = false;
  bool mate = false;
  int value = 0;  // centipawns, or moves to mate (negative: the engine is mated)
  int depth = -1;
};

// True when line begins with word followed by a blank or the end.
bool startsWithWord(const std::string& line, const char* word);

// Takes score and depth from an "info" line that has a score, and leaves info as
// it was for any other line. The principal variation and free text after "pv"
// or "string" are not read.
void readInfo(const std::string& line, SearchInfo& info);

// "+0.31/12 0.84s", "+M3/20 1.02s", "-M2/9 0.05s", or "0.84s" without a score;
// the score is the mover's, as the engine gave it.
std::string moveComment(const SearchInfo& info, double seconds);
