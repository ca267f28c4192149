// The text form of a PositionRecord: one list of its fields, walked by a writer
// and by a reader, so that the two directions cannot drift apart.
#include "tools/review/recordtext.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Every field of the record, in the order of the text.
template <typename Visit, typename Record>
void visitFields(Visit& visit, Record& r) {
  visit("score", r.score);
  visit("depth", r.depth);
  visit("nodes", r.nodes);
  visit("bestMove", r.bestMove);
  visit("lineSan", r.lineSan);
  visit("lineUci", r.lineUci);
  visit("weighed", r.weighed);
  visit("bestScore", r.bestScore);
  visit("playedScore", r.playedScore);
  visit("materialGone", r.materialGone);
  visit("looks", r.looks);
  visit("weighedLineSan", r.weighedLineSan);
  visit("weighedLineUci", r.weighedLineUci);
  visit("playedLineSan", r.playedLineSan);
  visit("playedLineUci", r.playedLineUci);
  visit("good", r.good);
}

// The fields the list above has, in PositionRecord's order: a field added to
// PositionRecord alone makes the two sizes differ.
struct ListedFields {
  int score;
  int depth;
  uint64_t nodes;
  Move bestMove;
  std::vector<std::string> lineSan;
  std::vector<std::string> lineUci;
  bool weighed;
  int bestScore;
  int playedScore;
  int materialGone;
  int looks;
  std::vector<std::string> weighedLineSan;
  std::vector<std::string> weighedLineUci;
  std::vector<std::string> playedLineSan;
  std::vector<std::string> playedLineUci;
  GoodMove good;
};
static_assert(sizeof(ListedFields) == sizeof(PositionRecord),
              "a field of PositionRecord is missing from visitFields and ListedFields");

// Texts are written as one word: '%', blanks and control bytes as %XX.
void writeValue(std::string& out, const std::string& text) {
  for (unsigned char c : text) {
    if (c <= ' ' || c == '%' || c == 0x7F) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
}

template <typename T>
void writeValue(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? '1' : '0';
  } else if constexpr (std::is_enum_v<T>) {
    out += std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", double(value));  // exact
    out += text;
  } else {
    out += std::to_string(value);
  }
}

// A list: its length, then its items.
template <typename T>
void writeValue(std::string& out, const std::vector<T>& items) {
  out += std::to_string(items.size());
  for (const T& item : items) {
    out += ' ';
    writeValue(out, item);
  }
}

struct FieldWriter {
  std::string text;
  template <typename T>
  void operator()(const char* name, const T& value) {
    text += name;
    text += ' ';
    writeValue(text, value);
    text += '\n';
  }
};

// Reads the words of the text one at a time, line by line.
struct FieldReader {
  const std::string& text;
  size_t at = 0;
  bool ok = true;

  // The next word of the current line; empty at its end.
  std::string word() {
    if (at < text.size() && text[at] == ' ') ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\n') ++at;
    return text.substr(start, at - start);
  }

  bool lineEnds() {
    if (at >= text.size() || text[at] != '\n') return false;
    ++at;
    return true;
  }

  template <typename T>
  void operator()(const char* name, T& value) {
    ok = ok && word() == name && readValue(value) && lineEnds();
  }

  bool readValue(std::string& value) {
    const std::string escaped = word();
    value.clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] != '%') {
        value += escaped[i];
        continue;
      }
      if (i + 2 >= escaped.size()) return false;
      char* end = nullptr;
      const std::string hex = escaped.substr(i + 1, 2);
      const long code = std::strtol(hex.c_str(), &end, 16);
      if (*end) return false;
      value += char(code);
      i += 2;
    }
    return true;
  }

  template <typename T>
  bool readValue(T& value) {
    const std::string word = this->word();
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_same_v<T, bool>) {
      value = word == "1";
      return word == "0" || word == "1";
    } else if constexpr (std::is_enum_v<T>) {
      value = T(std::strtoll(begin, &end, 10));
    } else if constexpr (std::is_floating_point_v<T>) {
      value = T(std::strtod(begin, &end));
    } else if constexpr (std::is_unsigned_v<T>) {
      const unsigned long long read = std::strtoull(begin, &end, 10);
      value = T(read);
      if (word[0] == '-' || read > std::numeric_limits<T>::max()) return false;
    } else {
      const long long read = std::strtoll(begin, &end, 10);
      value = T(read);
      if (read < std::numeric_limits<T>::min() || read > std::numeric_limits<T>::max())
        return false;
    }
    return !*end && errno == 0;
  }

  template <typename T>
  bool readValue(std::vector<T>& items) {
    size_t count = 0;
    // Each item takes a blank at least.
    if (!readValue(count) || count > text.size()) return false;
    items.clear();
    for (size_t i = 0; i < count; ++i) {
      items.emplace_back();
      if (!readValue(items.back())) return false;
    }
    return true;
  }
};

}  // namespace

std::string recordText(const PositionRecord& record) {
  FieldWriter writer;
  visitFields(writer, record);
  return writer.text;
}

bool readRecordText(const std::string& text, PositionRecord& record) {
  FieldReader reader{text};
  PositionRecord read{};
  visitFields(reader, read);
  if (!reader.ok || reader.at != text.size()) return false;
  record = std::move(read);
  return true;
}
