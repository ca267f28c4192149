// Reading the numbers of "go" and "setoption" lines.
#pragma once

#include <cstdint>

// The decimal number that starts one character after the first occurrence of
// keyword in line (leading blanks and one sign allowed), saturated to the int64
// range; 0 when the keyword is missing or no digits follow. Never reads past the
// end of the line.
int64_t numberAfter(const char* line, const char* keyword);

// The decimal number at the start of text (leading blanks and one sign allowed),
// saturated to the int64 range; 0 when no digits follow.
int64_t numberAt(const char* text);

// value limited to [low, high].
int64_t clampNumber(int64_t value, int64_t low, int64_t high);
