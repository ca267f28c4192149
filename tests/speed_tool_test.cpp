// vell-tool speed end to end, in a tiny run that needs no peers: the built
// engine's memory, and the engine against itself as its own baseline. Speed is
// never asserted; the tables' shape is, so that the command cannot rot unseen.
// And the command lines and missing programs that it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "processes.h"

namespace {

// A Markdown table as rows of cells, the heading first and the rule left out.
using Table = std::vector<std::vector<std::string>>;

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> row;
  std::istringstream parts(line.substr(1));
  for (std::string cell; std::getline(parts, cell, '|');) {
    const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
    row.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return row;
}

// The output's tables in order: runs of lines that start with '|'.
std::vector<Table> tables(const std::vector<std::string>& lines) {
  std::vector<Table> found;
  bool inTable = false;
  for (const std::string& line : lines) {
    const bool tableLine = !line.empty() && line[0] == '|';
    if (tableLine && !inTable) found.emplace_back();
    if (tableLine && line.compare(0, 4, "|---") != 0) found.back().push_back(cells(line));
    inTable = tableLine;
  }
  return found;
}

bool isPositiveNumber(const std::string& cell) {
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  return !cell.empty() && *end == '\0' && value > 0;
}

// Every cell of the table's rows after the first column is a positive number.
void expectPositiveFigures(const Table& table, const std::string& output) {
  for (size_t r = 1; r < table.size(); ++r)
    for (size_t c = 1; c < table[r].size(); ++c)
      EXPECT_TRUE(isPositiveNumber(table[r][c])) << "row " << r << ": " << table[r][c] << "\n"
                                                 << output;
}

std::string buildFolder() {
  const std::string tool = VELL_TOOL_PATH;
  return tool.substr(0, tool.rfind('/'));
}

// Run from another folder: the tool finds the engines beside itself.
TEST(SpeedTool, MeasuresMemoryAndABaselineInATinyRun) {
  int exitCode = -1;
  const std::string output = commandOutput(
      "cd / && " + std::string(VELL_TOOL_PATH) + " speed --only memory,baseline --baseline " +
          buildFolder() +
          " --no-32 --no-windows --rounds 1 --positions 1 --movetime 100 --threads 1,2 2>/dev/null",
      &exitCode);
  ASSERT_EQ(exitCode, 0) << output;
  const std::vector<Table> found = tables(splitLines(output));
  ASSERT_EQ(found.size(), 3u) << output;

  const Table& memory = found[0];
  ASSERT_EQ(memory.size(), 3u) << output;
  EXPECT_EQ(memory[0],
            (std::vector<std::string>{"threads", "VmRSS after start-up", "VmHWM after start-up",
                                      "VmRSS after a search", "VmHWM after a search"}));
  EXPECT_EQ(memory[1].front(), "1");
  EXPECT_EQ(memory[2].front(), "2");
  expectPositiveFigures(memory, output);

  const Table& rounds = found[1];
  EXPECT_EQ(rounds, (Table{{"round", "vell-w64"}, {"1", rounds[1][1]}, {"median", rounds[1][1]}}))
      << output;
  expectPositiveFigures(rounds, output);

  const Table& medians = found[2];
  ASSERT_EQ(medians.size(), 2u) << output;
  EXPECT_EQ(medians[0],
            (std::vector<std::string>{"build", "current knps", "baseline knps", "ratio"}));
  EXPECT_EQ(medians[1].front(), "vell-w64");
  expectPositiveFigures(medians, output);
}

struct RefusalCase {
  const char* arguments;
  const char* message;  // part of what it says on standard error
};

constexpr RefusalCase Refusals[] = {
    {"--rounds 0", "bad value for --rounds"},
    {"--threads 1,,2", "bad value for --threads"},
    {"--perft-depth 9", "bad value for --perft-depth"},
    {"--depth vell=12,fish=9", "bad value for --depth"},
    {"--frobnicate 3", "unknown option --frobnicate"},
    {"--only memory,speed", "no part named speed"},
    {"--only baseline", "needs --baseline"},
    {"--build /nonexistent", "no build folder /nonexistent"},
    {"--only baseline --baseline /nonexistent", "no /nonexistent/vell-w64"},
    {"--only web --web-build /nonexistent", "no /nonexistent/vell.js"},
};

TEST(SpeedTool, RefusesBadArgumentsAndMissingPrograms) {
  for (const RefusalCase& c : Refusals) {
    int exitCode = -1;
    const std::string errors = commandOutput(
        std::string(VELL_TOOL_PATH) + " speed " + c.arguments + " 2>&1 >/dev/null", &exitCode);
    EXPECT_EQ(exitCode, 2) << c.arguments;
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.arguments << "\n" << errors;
  }
}

}  // namespace
