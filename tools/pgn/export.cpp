// Writing PGN's export format.
#include "tools/pgn/export.h"

namespace {

constexpr size_t LineWidth = 80;

}  // namespace

std::string pgnTag(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "[" + name + " \"" + escaped + "\"]\n";
}

std::string numberedMove(int moveNumber, Colour mover, bool numbered, const std::string& san) {
  const std::string number = std::to_string(moveNumber);
  if (mover == White) return number + ". " + san;
  return numbered ? number + "... " + san : san;
}

void MovetextWriter::add(const std::string& word) {
  // The + 1 is the joining space: after 76 characters a 3-letter word still fits, making exactly
  // 80. A word longer than the limit gets a line to itself, since an empty line never breaks.
  if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > LineWidth) {
    text += '\n';
    lineStart = text.size();
  } else if (text.size() > lineStart) {
    text += ' ';
  }
  text += word;
}

void MovetextWriter::addComment(const std::string& comment) {
  std::string word = "{";
  int brackets = 0;
  for (char c : comment) {
    if (c == '}') continue;
    brackets += (c == '[') - (c == ']');
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank) {
      word += c;
    } else if (brackets > 0) {
      // Tabs and newlines inside brackets become plain spaces, so the word stays on one line.
      word += ' ';
    } else if (!word.empty() && word != "{") {
      add(word);
      word.clear();
    }
  }
  add(word + "}");
}
