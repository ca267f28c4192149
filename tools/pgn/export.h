// What every PGN writer needs: tag pairs, comments, numbered moves, and
// movetext wrapped at 80 columns.
#pragma once

#include <string>

#include "board/types.h"

// The tag pair line, "[Name "value"]" and a newline, quotes and backslashes escaped.
std::string pgnTag(const std::string& name, const std::string& value);

// A move as movetext writes it: "12. Nf3" for White; "12... Nf6" for Black when
// numbered is set (its first move, or after a comment or a variation), else "Nf6".
std::string numberedMove(int moveNumber, Colour mover, bool numbered, const std::string& san);

// Movetext words, each line broken before a word would pass 80 columns.
struct MovetextWriter {
  std::string text;
  size_t lineStart = 0;

  // One word, never broken.
  void add(const std::string& word);
  // A comment, "{text}", broken only at blanks outside square brackets so that
  // commands like "[%eval 0.35]" stay whole; a '}' in text is left out.
  void addComment(const std::string& comment);
};
