// The rule that decides, from the events queued in a console's input, whether a
// read returns without waiting and which events can go: a plain record of the
// events, so that the rule is the same code on every system and testable on any.
#pragma once

#include <cstdint>

enum class ConsoleEventKind : uint8_t { Key, Mouse, WindowSize, Menu, Focus };

struct ConsoleEvent {
  ConsoleEventKind kind;
  bool keyDown;         // for a key: pressed rather than released
  uint16_t virtualKey;  // for a key: its Windows virtual-key code
  uint16_t character;   // for a key: the UTF-16 character it types, 0 for none
};

// The virtual-key code of Alt. A character typed as Alt and digits on the number
// pad comes with the release of Alt.
inline constexpr uint16_t AltKey = 0x12;

struct ConsoleVerdict {
  int dropCount;  // events at the head of the queue that can never become input
  bool readable;  // a read returns at once: in line mode, with a whole line
};

// A console's input queue, events[0] first: every event in it when the probe
// looked. In line mode a read waits for Enter, and keys without a character
// still edit the line (the arrows, Delete): they stay, but never make the queue
// readable; else a read returns with the first typed character. Only what is
// judged here counts: events that join the queue later are judged by a later
// probe, so a read never waits for keys that have not come.
ConsoleVerdict judgeConsoleQueue(const ConsoleEvent* events, int count, bool lineMode);

// Whether a read of a console in line mode has left part of its line inside
// the console, where the next read takes it at once although the event queue no
// longer shows it: the read of size bytes filled them (got == size) without the
// line's final LF. Every read of the console, the probe's or one that waits,
// tells this anew.
bool consoleLineUnfinished(bool lineMode, const char* bytes, int got, int size);
