// A PositionRecord as text and back, exactly, every field: how a child process
// of `vell-tool review --jobs` hands back what it found in its position, so that
// the review is the same, byte for byte, whatever the number of jobs. A field
// added to PositionRecord is added to the list in recordtext.cpp (the build
// stops there until it is) and to the round-trip test.
#pragma once

#include <string>

#include "tools/review/review.h"

// One line a field, in the list's order: its name, a blank and its value.
std::string recordText(const PositionRecord& record);

// Reads what recordText wrote; false when text is not exactly that (a field
// missing, out of order, unreadable, or a line left over).
bool readRecordText(const std::string& text, PositionRecord& record);
