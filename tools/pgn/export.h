// What every PGN writer needs: tag pairs, comments, numbered moves,
// variations, and movetext wrapped to lines of at most 79 characters.
#pragma once

#include <string>
#include <vector>

#include "board/types.h"

// The tag pair line, "[Name "value"]" and a newline, quotes and backslashes escaped.
std::string pgnTag(const std::string& name, const std::string& value);

// A move as movetext writes it: "12. Nf3" for White; "12... Nf6" for Black when
// numbered is set (its first move, or after a comment or a variation), else "Nf6".
std::string numberedMove(int moveNumber, Colour mover, bool numbered, const std::string& san);

// Movetext words, each line broken before a word would pass MaxLineLength
// columns. Only a word longer than a line by itself (a comment's word without
// blanks) makes a longer line.
struct MovetextWriter {
  static constexpr size_t MaxLineLength = 79;
  std::string text;
  size_t lineStart = 0;

  // One word, never broken.
  void add(const std::string& word);
  // A comment, "{text}", broken at its blanks, but a command like
  // "[%eval 0.35]" is kept on one line when it fits on one; a '}' in text is
  // left out, as it would end the comment. after is written right after the
  // closing '}' (a variation's ')').
  void addComment(const std::string& comment, const std::string& after = std::string());
  // A variation from its words (PgnVariation's, in tools/pgn/pgn.h): "(" is
  // written onto the word it opens, ")" onto the word it closes.
  void addVariation(const std::vector<std::string>& words);
};
