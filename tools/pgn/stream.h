// A PGN file read one game at a time, whatever its size: the text of each game
// as readPgn divides the whole text into games, so that readPgn (or the review's
// loadGames) reads each game's text alone as the game it is in the whole. Only
// the game being read is held, at most twice over while its end is looked for.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The longest text of one game that is read; a longer one is refused, since
// its moves alone would take gigabytes to hold and replay.
inline constexpr size_t MaxGameTextBytes = size_t(64) << 20;

struct PgnStream {
  FILE* file = nullptr;
  size_t readSize = size_t(1) << 20;  // bytes that one read asks for
  std::string buffer;    // read but not handed out yet, from start on
  size_t start = 0;
  int line = 1;          // of buffer[start]
  size_t looked = 0;     // how much of it the last look for a game's end went through
  bool ended = false;    // the file is read to its end
  int error = 0;         // the errno of a read that failed
};

enum class PgnRead { Game, End, TooLong, Failed };

// The next game's text, and the line of the file where that text begins (its
// lines count from there). End once what is left holds no game (blanks, a
// comment); TooLong when a game's text passes MaxGameTextBytes, and Failed when
// the file cannot be read (stream.error says why): the stream stops there.
PgnRead nextGameText(PgnStream& stream, std::string& text, int& firstLine);
