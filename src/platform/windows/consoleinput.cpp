// Console input on Windows. A console in line mode queues every key event until
// a read takes the line, and leaves behind what the read does not use, such as
// the release of Enter; so the queue is judged event by event, and the events
// at its head that never become input are read off it.
#include "platform/windows/consoleinput.h"

#include "platform/consoleevents.h"
#include "platform/rawinput.h"

namespace {

// Events judged per probe: a typed line takes two per character.
constexpr DWORD QueueWindow = 512;

INPUT_RECORD records[QueueWindow];
ConsoleEvent events[QueueWindow];

// A line longer than a read's buffer comes in several reads; the rest waits
// inside the console, no longer in its event queue.
bool lineUnfinished = false;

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

// True when a read of the console returns at once; drops the events at the
// head of its queue that can never become input.
bool consoleReadable(HANDLE console) {
  DWORD seen = 0;
  if (!PeekConsoleInputW(console, records, QueueWindow, &seen)) return true;  // the read will fail
  for (DWORD i = 0; i < seen; ++i) events[i] = eventOf(records[i]);
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  const bool lineMode = (mode & ENABLE_LINE_INPUT) != 0;
  const ConsoleVerdict verdict =
      judgeConsoleQueue(events, int(seen), lineMode, seen == QueueWindow);
  // Nothing else reads the queue, and new events join it at its tail: these
  // are exactly the events judged.
  DWORD dropped = 0;
  if (verdict.dropCount > 0)
    ReadConsoleInputW(console, records, DWORD(verdict.dropCount), &dropped);
  return verdict.readable;
}

}  // namespace

int readConsoleReady(HANDLE console, char* buffer, int size) {
  if (!lineUnfinished && !consoleReadable(console)) return 0;
  DWORD got = 0;
  // A read of no bytes is Ctrl+Z and Enter: the end of the input.
  if (!ReadFile(console, buffer, DWORD(size), &got, nullptr) || got == 0) return InputEnded;
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  lineUnfinished = (mode & ENABLE_LINE_INPUT) && got == DWORD(size) && buffer[got - 1] != '\n';
  return int(got);
}
