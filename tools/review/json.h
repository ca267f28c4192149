// A small JSON writer: values written one after another into a text, objects
// and arrays nested, commas placed by the writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JsonWriter {
  std::string text;
  std::vector<bool> empty;  // per open object or array: nothing written in it yet
  bool afterKey = false;    // the next value belongs to the key just written

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  void key(const char* name);
  void string(const std::string& text);
  // The text, or null when it is empty.
  void stringOrNull(const std::string& text);
  void integer(int64_t number);
  // A number with that many decimals; null when it is not finite.
  void decimal(double number, int decimals);
  void boolean(bool flag);
  void null();
};
