// The checks of a search as a clock that no load on the machine can change. A
// search on one thread reads one waiting input line at each check, every 1024
// nodes: empty lines queued behind "go" are read one a check, so a command
// queued behind them reaches the search at a known count of nodes. An engine
// that acts on the command at once has searched a check or two more by its
// final line; one that waits for the end of its iteration, or reads its input
// less often, has searched far more. Shared by the protocol tests of the Linux
// and the Windows builds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processes.h"

// From the start position, a fresh engine is then in the middle of its twelfth
// iteration (122384 to 449567 nodes), so one that waits for the end of an
// iteration shows; all of it fits one write to a pipe.
inline constexpr int QueuedChecks = 250;
inline constexpr long long CheckNodes = 1024;
// Nodes past the queued checks by the final line: the check that reads the
// command, the next one where "ponderhit" ends the search, and the one between.
inline constexpr long long NodesToAct = 3 * CheckNodes;

// The empty lines, "isready" (answered during the search, a check before the
// command) and the command, each ended by lineEnd; without a command, only the
// lines before it.
inline std::string queuedBehindChecks(const std::string& command, const std::string& lineEnd) {
  std::string text;
  for (int i = 1; i < QueuedChecks; ++i) text += lineEnd;
  text += "isready" + lineEnd;
  return command.empty() ? text : text + command + lineEnd;
}

// Whether the first search in lines, whose command came behind the checks,
// answered within nodesToAct of it (a few checks by default), and answered
// "isready" before.
inline void expectAnsweredWithinChecks(const std::vector<std::string>& lines,
                                       const std::string& what, long long nodesToAct = NodesToAct) {
  size_t answer = 0;
  while (answer < lines.size() && !startsWith(lines[answer], "bestmove ")) ++answer;
  ASSERT_LT(answer, lines.size()) << what << ": no answer";
  const std::vector<std::string> search(lines.begin(), lines.begin() + long(answer) + 1);
  EXPECT_EQ(countPrefix(search, "readyok"), 1) << what << ": isready during the search";
  const long long nodes = finalNodes(search);
  EXPECT_GE(nodes, 0) << what;
  EXPECT_LE(nodes, QueuedChecks * CheckNodes + nodesToAct)
      << what << ": searched on after the command came";
}

// Starts the search with go, the command queued behind the checks in the same
// write, and expects the answer within a few checks of the command.
inline void expectCommandActsAtOnce(EngineSession& engine, const std::string& go,
                                    const std::string& command, const std::string& lineEnd,
                                    int patience) {
  engine.send(go + lineEnd + queuedBehindChecks(command, lineEnd));
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, patience)) << go << engine.transcript();
  expectAnsweredWithinChecks(lines, go + ", then " + command);
}

// The end of a pipe reaches the Windows engine through its reader thread, which
// must be given a processor to see it: on a busy machine that can take some
// checks. Still far below the end of the iteration, where an engine that
// ignored the end of its input until then would answer.
inline constexpr long long ReaderThreadNodes = 128 * CheckNodes;

// The end of the input counts as "stop" for every search, whatever its mode and
// flags, also for one that ended by itself and holds its answer: whoever started
// it has gone. The end comes behind the queued checks; a search still running
// answers within nodesToAct of it, and then the program ends.
inline void expectEndOfInputStopsEverySearch(const std::string& path, int startPatience,
                                             int patience, long long nodesToAct = NodesToAct) {
  struct Case {
    const char* go;
    bool runsOn;  // until the end of the input
  };
  const Case cases[] = {
      {"go infinite", true},         {"go ponder", true},   {"go infinite depth 200", true},
      {"go ponder depth 200", true}, {"go depth 3", false}, {"go wtime 2000 btime 2000", false},
  };
  for (const Case& c : cases) {
    EngineSession engine(path, EndedInput{"position startpos\n" + std::string(c.go) + "\n" +
                                          queuedBehindChecks("", "\n")});
    std::vector<std::string> lines;
    engine.readUntil("no line starts like this", lines, startPatience);
    EXPECT_EQ(engine.waitForExit(patience), 0) << c.go;
    EXPECT_EQ(countPrefix(lines, "bestmove "), 1) << c.go << engine.transcript();
    EXPECT_EQ(countPrefix(lines, "readyok"), 1) << c.go;
    if (c.runsOn) expectAnsweredWithinChecks(lines, c.go, nodesToAct);
  }
}
