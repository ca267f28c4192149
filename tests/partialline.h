// A command that reaches a running search in two parts, as a GUI may write a
// command and its line end separately: shared by the protocol tests of the
// Linux and the Windows builds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processes.h"

// While the first part waits, the search goes on by itself: a timed search ends
// by its own move time, which one that waited in a read for the rest of the line
// would never do. Once the end arrives, the command is answered during the
// search: an analysis that only "stop" ends answers it before its bestmove.
// Lines end with lineEnd. What is asserted is what the engine printed, and in
// what order, never how fast: it holds on a busy machine. Traffic Depth is 0
// meanwhile, so that every iteration shows, and back at its default after.
inline void expectPartialLineDoesNotStall(EngineSession& engine, const std::string& lineEnd,
                                          int patience) {
  std::vector<std::string> lines;
  engine.send("setoption name Traffic Depth value 0" + lineEnd + "position startpos" + lineEnd +
              "go movetime 2000" + lineEnd);
  // Past its first iteration, the search reads its input.
  ASSERT_TRUE(engine.readUntil("info depth 3 ", lines, patience)) << engine.transcript();
  engine.send("isr");
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, patience))
      << "the search waited for the end of the line" << engine.transcript();
  engine.send("eady" + lineEnd);
  EXPECT_TRUE(engine.readUntil("readyok", lines, patience)) << engine.transcript();

  engine.send("go infinite" + lineEnd);
  ASSERT_TRUE(engine.readUntil("info depth 3 ", lines, patience)) << engine.transcript();
  engine.send("isr");
  EXPECT_TRUE(engine.readUntil("info depth 5 ", lines, patience))
      << "the search waited for the end of the line" << engine.transcript();
  engine.send("eady" + lineEnd);
  lines.clear();
  EXPECT_TRUE(engine.readUntil("readyok", lines, patience)) << engine.transcript();
  EXPECT_EQ(countPrefix(lines, "bestmove"), 0) << "readyok comes during the search";
  engine.send("stop" + lineEnd);
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, patience)) << engine.transcript();
  engine.send("setoption name Traffic Depth value 10" + lineEnd);
}
