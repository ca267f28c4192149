// What every PGN writer needs: tag pairs, comments, numbered moves,
// variations, and movetext wrapped to lines of at most 79 characters.
#pragma once

#include <string>
#include <vector>

#include "board/types.h"

// What every writer does to text from elsewhere (an engine, a game read in)
// before it goes into a tag or a comment: each line end or other blank becomes
// a space, and every other control byte (a NUL, say) is left out, so that the
// game reads back whatever the text held.
std::string printableText(const std::string& text);

// The tag pair line, "[Name "value"]" and a newline, quotes and backslashes
// escaped, the value made printable.
std::string pgnTag(const std::string& name, const std::string& value);

// A comment kept whole on one line, "{text}": the text made printable and any
// '}', which would end the comment early, left out.
std::string pgnComment(const std::string& text);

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
  // "[%eval 0.35]" is kept on one line when it fits on one; the text is made
  // printable and a '}' in it left out, as it would end the comment. after is
  // written right after the closing '}' (a variation's ')').
  void addComment(const std::string& comment, const std::string& after = std::string());
  // A variation from its words (PgnVariation's, in tools/pgn/pgn.h): "(" is
  // written onto the word it opens, ")" onto the word it closes.
  void addVariation(const std::vector<std::string>& words);
};
