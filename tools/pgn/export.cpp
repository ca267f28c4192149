// Writing PGN's export format.
#include "tools/pgn/export.h"

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isControl(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so UTF-8
  // text would be lost without the cast.
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The comment's words, split at blanks, '}' left out.
std::vector<std::string> commentWords(const std::string& comment) {
  std::vector<std::string> words;
  std::string word;
  for (char c : printableText(comment)) {
    // Skipped without ending the word: "a}b" becomes "ab", and a lone "}" leaves no word.
    if (c == '}') continue;
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

std::string printableText(const std::string& text) {
  std::string printable;
  for (char c : text) {
    // Blanks are tested first because tab and the line ends are control bytes too; dropping them
    // would join the words around them.
    if (isBlank(c))
      printable += ' ';
    else if (!isControl(c))
      printable += c;
  }
  return printable;
}

std::string pgnTag(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char c : printableText(value)) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "[" + name + " \"" + escaped + "\"]\n";
}

std::string pgnComment(const std::string& text) {
  std::string comment = "{";
  for (char c : printableText(text))
    if (c != '}') comment += c;
  return comment + "}";
}

std::string numberedMove(int moveNumber, Colour mover, bool numbered, const std::string& san) {
  const std::string number = std::to_string(moveNumber);
  if (mover == White) return number + ". " + san;
  return numbered ? number + "... " + san : san;
}

void MovetextWriter::add(const std::string& word) {
  // The 1 is the joining space: after 70 characters a word of 8 still fits (79), one of 9 starts a
  // new line. An empty line is never broken, so an overlong word leaves no blank line before it.
  if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > MaxLineLength) {
    text += '\n';
    lineStart = text.size();
  } else if (text.size() > lineStart) {
    text += ' ';
  }
  text += word;
}

void MovetextWriter::addComment(const std::string& comment, const std::string& after) {
  const std::vector<std::string> words = commentWords(comment);
  if (words.empty()) {
    // Written even without words, so that a variation's ")" in after is not lost.
    add("{}" + after);
    return;
  }
  for (size_t j = 0; j < words.size();) {
    // A command "[%name ...]" runs to the word that closes its bracket; it
    // stays whole unless it would not fit on a line of its own.
    size_t last = j;
    if (words[j].compare(0, 2, "[%") == 0)
      while (last + 1 < words.size() && words[last].find(']') == std::string::npos) ++last;
    std::string unit = j == 0 ? "{" : "";
    for (size_t w = j; w <= last; ++w) unit += (w > j ? " " : "") + words[w];
    // Joined before the length is tested, so the closing brace and after count towards the line
    // and cannot be split from the last word.
    if (last + 1 == words.size()) unit += "}" + after;
    if (last > j && unit.size() > MaxLineLength) {
      // Falls back to the command's first word alone; the loop then takes up the rest from the
      // next word.
      last = j;
      unit = (j == 0 ? "{" : "") + words[j] + (j + 1 == words.size() ? "}" + after : "");
    }
    add(unit);
    j = last + 1;
  }
}

void MovetextWriter::addVariation(const std::vector<std::string>& words) {
  std::string opening;  // the "(" waiting for the word it opens
  for (size_t j = 0; j < words.size(); ++j) {
    const std::string& word = words[j];
    if (word == "(") {
      opening += word;
      continue;
    }
    std::string closing;
    // Takes the run of ")" here and moves j past it, so "Nf6", ")", ")" becomes the one word
    // "Nf6))".
    while (j + 1 < words.size() && words[j + 1] == ")") {
      closing += ')';
      ++j;
    }
    if (word.size() >= 2 && word.front() == '{' && word.back() == '}') {
      if (!opening.empty()) add(opening);
      // The word's own braces are cut off because addComment writes new ones; closing goes along
      // to follow the last of them.
      addComment(word.substr(1, word.size() - 2), closing);
    } else {
      add(opening + word + closing);
    }
    opening.clear();
  }
  if (!opening.empty()) add(opening);
}
