// The match's openings: read from a file of one opening a line (a FEN, or moves
// in SAN with an optional {name}), or from the list built into vell-tool.
#pragma once

#include <string>
#include <vector>

struct Opening {
  std::string fen;                    // the starting position; empty for the usual one
  std::string name;                   // from the line's {comment}; may be empty
  std::vector<std::string> sanMoves;  // the moves from there, in standard SAN
  std::vector<std::string> uciMoves;  // the same moves in UCI coordinates
};

// Reads an opening file. Blank lines and lines that start with '#' are skipped.
// False, with the first problem (and its line number) in error, when a line
// is not a playable opening. With chess960 the positions are Chess960 ones:
// castling from any start, the UCI moves written as the king taking its rook.
bool readOpenings(const std::string& text, std::vector<Opening>& openings, std::string& error,
                  bool chess960 = false);

// The text of tools/match/openings.txt, compiled in.
extern const char* const BuiltInOpenings;
