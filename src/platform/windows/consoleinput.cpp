// Console input on Windows. A console in line mode queues every key event until
// a read takes the line, and leaves behind what the read does not use, such as
// the release of Enter; so the queue is judged event by event, the whole queue
// each time, and the events at its head that never become input are read off it.
#include "platform/windows/consoleinput.h"

#include <cstdlib>

#include "platform/consoleevents.h"
#include "platform/rawinput.h"

namespace {

// The probe's copy of the queue, grown to the longest queue seen: holding
// Shift or an arrow key queues an event per repetition, and a typed line two
// per character.
constexpr DWORD FirstCapacity = 512;
INPUT_RECORD firstRecords[FirstCapacity];
ConsoleEvent firstEvents[FirstCapacity];
INPUT_RECORD* records = firstRecords;
ConsoleEvent* events = firstEvents;
DWORD capacity = FirstCapacity;

// Makes room for wanted events; false when the memory cannot be had, and then
// the room stays as it was.
bool makeRoomFor(DWORD wanted) {
  if (wanted <= capacity) return true;
  DWORD grown = capacity;
  while (grown < wanted && grown <= MAXDWORD / 2 / sizeof(INPUT_RECORD)) grown *= 2;
  if (grown < wanted) return false;
  void* const newRecords = std::malloc(grown * sizeof(INPUT_RECORD));
  void* const newEvents = std::malloc(grown * sizeof(ConsoleEvent));
  if (!newRecords || !newEvents) {
    std::free(newRecords);
    std::free(newEvents);
    return false;
  }
  if (records != firstRecords) {
    std::free(records);
    std::free(events);
  }
  records = static_cast<INPUT_RECORD*>(newRecords);
  events = static_cast<ConsoleEvent*>(newEvents);
  capacity = grown;
  return true;
}

// A line longer than a read's buffer comes in several reads; the rest waits
// inside the console, no longer in its event queue. Every read sets it anew.
bool lineUnfinished = false;

bool inLineMode(HANDLE console) {
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  return (mode & ENABLE_LINE_INPUT) != 0;
}

ConsoleEvent eventOf(const INPUT_RECORD& record) {
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      return {ConsoleEventKind::Key, key.bKeyDown != 0, key.wVirtualKeyCode,
              uint16_t(key.uChar.UnicodeChar)};
    }
    case MOUSE_EVENT:
      return {ConsoleEventKind::Mouse, false, 0, 0};
    case WINDOW_BUFFER_SIZE_EVENT:
      return {ConsoleEventKind::WindowSize, false, 0, 0};
    case FOCUS_EVENT:
      return {ConsoleEventKind::Focus, false, 0, 0};
    default:  // a menu event, or one of a kind unknown here: never input either
      return {ConsoleEventKind::Menu, false, 0, 0};
  }
}

// Copies the whole queue into records: sized from the count of queued events,
// and larger while a peek fills the copy (events came meanwhile; Wine counts
// the events typed at a terminal only once the queue is peeked). The number
// copied; false when the console cannot be peeked.
bool peekQueue(HANDLE console, DWORD& seen) {
  DWORD queued = 0;
  if (GetNumberOfConsoleInputEvents(console, &queued)) makeRoomFor(queued + 1);
  for (;;) {
    if (!PeekConsoleInputW(console, records, capacity, &seen)) return false;
    // Short of memory, the head is judged: a line whose Enter lies beyond it
    // waits for a later probe, and no read waits for it.
    if (seen < capacity || !makeRoomFor(capacity + 1)) return true;
  }
}

// True when a read of the console returns at once; drops the events at the
// head of its queue that can never become input.
bool consoleReadable(HANDLE console) {
  DWORD seen = 0;
  if (!peekQueue(console, seen)) return true;  // the read will fail
  for (DWORD i = 0; i < seen; ++i) events[i] = eventOf(records[i]);
  const ConsoleVerdict verdict = judgeConsoleQueue(events, int(seen), inLineMode(console));
  // Nothing else reads the queue, and new events join it at its tail: these
  // are exactly the events judged.
  DWORD dropped = 0;
  if (verdict.dropCount > 0)
    ReadConsoleInputW(console, records, DWORD(verdict.dropCount), &dropped);
  return verdict.readable;
}

}  // namespace

int readConsole(HANDLE console, char* buffer, int size) {
  DWORD got = 0;
  const bool read = ReadFile(console, buffer, DWORD(size), &got, nullptr) != 0;
  lineUnfinished = read && consoleLineUnfinished(inLineMode(console), buffer, int(got), size);
  // A read of no bytes is Ctrl+Z and Enter: the end of the input.
  if (!read || got == 0) return InputEnded;
  return int(got);
}

int readConsoleReady(HANDLE console, char* buffer, int size) {
  if (!lineUnfinished && !consoleReadable(console)) return 0;
  return readConsole(console, buffer, size);
}
