// Number reading for protocol lines: whatever the text, the result is a value.
#include "uci/numbers.h"

#include <cstring>

namespace {

constexpr int64_t Int64Max = INT64_MAX;

}  // namespace

int64_t numberAfter(const char* line, const char* keyword) {
  const char* p = std::strstr(line, keyword);
  if (!p) return 0;
  p += std::strlen(keyword);
  // At the line's end p stays on the terminator, which then reads as 0.
  if (*p) ++p;  // the separator
  return numberAt(p);
}

int64_t numberAt(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const uint64_t digit = uint64_t(*p - '0');
    // Tested before multiplying, so nothing wraps: after 922337203685477580 a 7 still fits, but an
    // 8 saturates, and further digits leave it there.
    magnitude = magnitude > (uint64_t(Int64Max) - digit) / 10 ? uint64_t(Int64Max) : magnitude * 10 + digit;
  }
  // The magnitude never exceeds Int64Max, so negating cannot overflow; the lowest result is
  // -Int64Max.
  return negative ? -int64_t(magnitude) : int64_t(magnitude);
}

int64_t clampNumber(int64_t value, int64_t low, int64_t high) {
  return value < low ? low : value > high ? high : value;
}
