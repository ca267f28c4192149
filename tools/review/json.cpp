// Writing JSON.
#include "tools/review/json.h"

#include <cmath>
#include <cstdio>

namespace {

// The text as a JSON string: quoted, with quotes, backslashes and control
// characters escaped. Other bytes pass as they are (UTF-8 stays UTF-8).
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Before a value or a key: the comma that separates it from the one before.
void separate(JsonWriter& json) {
  if (json.afterKey) {
    json.afterKey = false;
    return;
  }
  if (json.empty.empty()) return;
  if (!json.empty.back()) json.text += ',';
  json.empty.back() = false;
}

void beginNesting(JsonWriter& json, char bracket) {
  separate(json);
  json.text += bracket;
  json.empty.push_back(true);
}

void endNesting(JsonWriter& json, char bracket) {
  json.text += bracket;
  json.empty.pop_back();
}

}  // namespace

void JsonWriter::beginObject() { beginNesting(*this, '{'); }
void JsonWriter::endObject() { endNesting(*this, '}'); }
void JsonWriter::beginArray() { beginNesting(*this, '['); }
void JsonWriter::endArray() { endNesting(*this, ']'); }

void JsonWriter::key(const char* name) {
  separate(*this);
  text += quoted(name) + ':';
  afterKey = true;
}

void JsonWriter::string(const std::string& string) {
  separate(*this);
  text += quoted(string);
}

void JsonWriter::integer(int64_t number) {
  separate(*this);
  text += std::to_string(number);
}

void JsonWriter::decimal(double number, int decimals) {
  if (!std::isfinite(number)) return null();
  separate(*this);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, number);
  // "-0.000" is no less valid, but reads oddly.
  std::string written = digits;
  if (written.find_first_not_of("-0.") == std::string::npos && written[0] == '-')
    written.erase(0, 1);
  text += written;
}

void JsonWriter::boolean(bool flag) {
  separate(*this);
  text += flag ? "true" : "false";
}

void JsonWriter::stringOrNull(const std::string& text) {
  if (text.empty())
    null();
  else
    string(text);
}

void JsonWriter::null() {
  separate(*this);
  text += "null";
}
