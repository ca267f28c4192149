// The shared part of the page's WebAssembly functions.
#include "web/bindings/binding.h"

#include <sstream>
#include <vector>

#include "uci/startup.h"

// Two function-local statics carry state between calls: whether the tables are built, and the text
// behind the last returned pointer.
void prepareTables() {
  static bool built = false;
  if (built) return;
  initialiseTables();
  built = true;
}

const char* replyText(std::string text) {
  static std::string reply;
  reply = std::move(text);
  return reply.c_str();
}

std::vector<std::string> wordsOf(const char* text) {
  std::vector<std::string> words;
  // A null text is read as empty and gives no words.
  std::istringstream stream(text ? text : "");
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}
