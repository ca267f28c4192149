// The console queue rule over recorded queues: when a read returns at once, and
// which events at the head of the queue can go without losing a typed character;
// and when a console read leaves the rest of its line in the console.
#include "platform/consoleevents.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Queue = std::vector<ConsoleEvent>;

constexpr uint16_t EnterKey = 0x0D, ShiftKey = 0x10, LeftKey = 0x25;

ConsoleEvent key(bool down, uint16_t virtualKey, uint16_t character) {
  return {ConsoleEventKind::Key, down, virtualKey, character};
}
ConsoleEvent other(ConsoleEventKind kind) { return {kind, false, 0, 0}; }

// Each character pressed and released, as a console records typing.
Queue typed(const std::string& text) {
  Queue q;
  for (char c : text) {
    const uint16_t vk =
        c == '\r' ? EnterKey : uint16_t(std::toupper(static_cast<unsigned char>(c)));
    q.push_back(key(true, vk, uint16_t(c)));
    q.push_back(key(false, vk, uint16_t(c)));
  }
  return q;
}

Queue operator+(Queue a, const Queue& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const ConsoleEvent EnterReleased = key(false, EnterKey, '\r');
const ConsoleEvent Focus = other(ConsoleEventKind::Focus);
const ConsoleEvent Menu = other(ConsoleEventKind::Menu);
const ConsoleEvent Mouse = other(ConsoleEventKind::Mouse);
const ConsoleEvent WindowSize = other(ConsoleEventKind::WindowSize);
const Queue ShiftTapped = {key(true, ShiftKey, 0), key(false, ShiftKey, 0)};

// A key held down: the console queues a press for every repetition.
Queue held(uint16_t virtualKey, int repetitions) {
  Queue q(size_t(repetitions), key(true, virtualKey, 0));
  q.push_back(key(false, virtualKey, 0));
  return q;
}

struct QueueCase {
  const char* name;
  Queue queue;
  bool lineMode;
  int dropCount;
  bool readable;
};

TEST(ConsoleQueue, AWholeLineIsThereOnceEnterIsPressed) {
  const QueueCase cases[] = {
      {"nothing queued", {}, true, 0, false},
      // What the read of the last line left behind: once it kept the probe
      // "pending" and made the next read wait for a whole new line.
      {"the release of the last Enter", {EnterReleased}, true, 1, false},
      {"focus and menu events", {Focus, Menu, Focus}, true, 3, false},
      {"mouse and window events", {Mouse, WindowSize}, true, 2, false},
      {"a line begun", typed("isr"), true, 0, false},
      {"a line begun behind leftovers", Queue{EnterReleased, Focus} + typed("isr"), true, 2, false},
      {"a whole line", typed("isready\r"), true, 0, true},
      {"a whole line behind leftovers", Queue{EnterReleased, Menu} + typed("stop\r"), true, 2,
       true},
      // Only the head goes: what lies between the keys stays until a read.
      {"leftovers inside a line", typed("st") + Queue{Focus} + typed("op\r"), true, 0, true},
      {"Enter pressed but not yet released", typed("uci") + Queue{key(true, EnterKey, '\r')}, true,
       0, true},
      // Keys without a character still edit a line: they stay, but they are
      // never input, however many of them are queued.
      {"an arrow key", Queue{key(true, LeftKey, 0)} + typed("x"), true, 0, false},
      {"a shift key", ShiftTapped, true, 0, false},
      {"Shift held for seconds", held(ShiftKey, 600), true, 0, false},
      {"an arrow key held for seconds", held(LeftKey, 600) + typed("go"), true, 0, false},
      {"Shift held, then a line", held(ShiftKey, 600) + typed("stop\r"), true, 0, true},
      // Alt and digits on the number pad type their character as Alt is released.
      {"a character typed with Alt", Queue{key(false, AltKey, 0xE9)} + typed("\r"), true, 0,
       true},
      {"Alt released without a character", Queue{key(false, AltKey, 0)}, true, 1, false},
      // A long line is whole only with its Enter.
      {"300 characters without Enter", typed(std::string(300, 'x')), true, 0, false},
      {"300 characters and Enter", typed(std::string(300, 'x') + "\r"), true, 0, true},
      // Without line mode a read returns with the first character.
      {"a character, not in line mode", Queue{EnterReleased, key(true, ShiftKey, 0)} + typed("a"),
       false, 2, true},
      {"a shift key, not in line mode", ShiftTapped, false, 2, false},
      {"Shift held, not in line mode", held(ShiftKey, 600), false, 601, false},
  };
  for (const QueueCase& c : cases) {
    const ConsoleVerdict v = judgeConsoleQueue(c.queue.data(), int(c.queue.size()), c.lineMode);
    EXPECT_EQ(v.dropCount, c.dropCount) << c.name;
    EXPECT_EQ(v.readable, c.readable) << c.name;
  }
}

// Whatever the queue, only Enter makes a line-mode queue readable, and only a
// character one that is not: a key pressed without a character never does.
TEST(ConsoleQueue, OnlyAWholeLineOrACharacterIsInput) {
  const ConsoleEvent kinds[] = {key(true, ShiftKey, 0),  key(false, ShiftKey, 0),
                                key(true, LeftKey, 0),   key(true, 'A', 'a'),
                                key(false, 'A', 'a'),    key(true, EnterKey, '\r'),
                                EnterReleased,           key(false, AltKey, 0),
                                Focus,                   Mouse};
  constexpr int KindCount = int(sizeof kinds / sizeof kinds[0]);
  for (int code = 0; code < KindCount * KindCount * KindCount * KindCount; ++code) {
    Queue q;
    for (int n = code, i = 0; i < 4; ++i, n /= KindCount) q.push_back(kinds[n % KindCount]);
    bool enterPressed = false, characterTyped = false;
    for (const ConsoleEvent& e : q) {
      enterPressed = enterPressed || (e.kind == ConsoleEventKind::Key && e.keyDown && e.character == '\r');
      characterTyped = characterTyped || (e.kind == ConsoleEventKind::Key && e.keyDown && e.character);
    }
    EXPECT_EQ(judgeConsoleQueue(q.data(), int(q.size()), true).readable, enterPressed) << code;
    EXPECT_EQ(judgeConsoleQueue(q.data(), int(q.size()), false).readable, characterTyped) << code;
  }
}

// A console read in line mode leaves the rest of its line inside the console
// when it fills its buffer without the line's LF; the probe must then read
// without looking at the queue, and must not once a read has taken the rest,
// be it the probe's read or one that waits.
TEST(ConsoleLine, UnfinishedOnlyWhenAReadFillsItsBufferWithoutTheLineFeed) {
  struct Case {
    const char* name;
    const char* bytes;
    int size;  // of the read's buffer
    bool lineMode;
    bool unfinished;
  };
  const Case cases[] = {
      {"a whole line", "isready\r\n", 64, true, false},
      {"a whole line filling the buffer", "isready\r\n", 9, true, false},
      {"the first part of a line", "isrea", 5, true, true},
      {"all but the line feed", "isready\r", 8, true, true},
      {"the rest of a line", "dy\r\n", 64, true, false},
      {"the rest of a line, only its line feed", "\n", 64, true, false},
      {"a full buffer, not in line mode", "isrea", 5, false, false},
      {"nothing read", "", 64, true, false},
  };
  for (const Case& c : cases) {
    const int got = int(std::string(c.bytes).size());
    EXPECT_EQ(consoleLineUnfinished(c.lineMode, c.bytes, got, c.size), c.unfinished) << c.name;
  }
}

// Whatever the queue, the events dropped are never key presses, nor the release
// of Alt with a character: no typed character can be lost.
TEST(ConsoleQueue, NeverDropsATypedCharacter) {
  const ConsoleEvent kinds[] = {key(true, 'A', 'a'),
                                key(false, 'A', 'a'),
                                key(true, EnterKey, '\r'),
                                EnterReleased,
                                key(true, ShiftKey, 0),
                                key(false, AltKey, 0xE9),
                                key(false, AltKey, 0),
                                Focus,
                                Menu,
                                Mouse,
                                WindowSize};
  constexpr int KindCount = int(sizeof kinds / sizeof kinds[0]);
  // Every queue of four events drawn from the kinds.
  for (int code = 0; code < KindCount * KindCount * KindCount * KindCount; ++code) {
    Queue q;
    for (int n = code, i = 0; i < 4; ++i, n /= KindCount) q.push_back(kinds[n % KindCount]);
    const ConsoleVerdict v = judgeConsoleQueue(q.data(), int(q.size()), true);
    for (int i = 0; i < v.dropCount; ++i) {
      const ConsoleEvent& e = q[size_t(i)];
      const bool typesCharacter =
          e.kind == ConsoleEventKind::Key && (e.keyDown || (e.virtualKey == AltKey && e.character));
      EXPECT_FALSE(typesCharacter) << "queue " << code << ", event " << i;
    }
  }
}

}  // namespace
