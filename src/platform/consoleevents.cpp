// The console queue rule: a whole line is there once Enter has been pressed;
// released keys (but Alt with a character), focus, menu, mouse and window events
// never become input, and a key pressed without a character only edits a line.
#include "platform/consoleevents.h"

namespace {

constexpr uint16_t Enter = '\r';

// True for an event that a read would take as input, or as an edit of the line.
bool becomesInput(const ConsoleEvent& e, bool lineMode) {
  if (e.kind != ConsoleEventKind::Key) return false;
  if (!e.keyDown) return e.virtualKey == AltKey && e.character != 0;
  return lineMode || e.character != 0;
}

bool endsLine(const ConsoleEvent& e, bool lineMode) {
  if (!becomesInput(e, lineMode)) return false;
  return !lineMode || e.character == Enter;
}

}  // namespace

ConsoleVerdict judgeConsoleQueue(const ConsoleEvent* events, int count, bool lineMode) {
  ConsoleVerdict verdict{0, false};
  // Only the head goes: removing events from the middle would mean taking the
  // queue apart while keys may still arrive behind it.
  while (verdict.dropCount < count && !becomesInput(events[verdict.dropCount], lineMode))
    ++verdict.dropCount;
  for (int i = verdict.dropCount; i < count && !verdict.readable; ++i)
    verdict.readable = endsLine(events[i], lineMode);
  return verdict;
}

bool consoleLineUnfinished(bool lineMode, const char* bytes, int got, int size) {
  return lineMode && got > 0 && got == size && bytes[got - 1] != '\n';
}
