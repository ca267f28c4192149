// Analysis as a GUI asks for it, on each built engine: several lines (MultiPV),
// "searchmoves", and that with the options at their defaults the engine says
// exactly what it said before they existed.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "processes.h"

namespace {

constexpr int Patience = 60000;  // ms; generous, the 32-bit builds may run emulated

std::vector<std::string> session(const std::string& engine, const std::string& input) {
  return searchSession(engine, input, Patience);
}

// A line without its speed and time fields, the ones that differ between runs.
std::string withoutTiming(const std::string& line) {
  static const std::regex timing(" (nps|time) [0-9]+");
  return std::regex_replace(line, timing, "");
}

// One "info depth" line taken apart.
struct PvReport {
  int depth = 0;
  int multipv = 0;    // 0 when the line has no "multipv" field
  std::string score;  // "cp 31" or "mate 2"
  std::vector<std::string> moves;
};

PvReport readReport(const std::string& line) {
  static const std::regex shape(
      "info depth ([0-9]+) seldepth [0-9]+ (multipv ([0-9]+) )?nodes [0-9]+ score "
      "((cp|mate) -?[0-9]+) nps [0-9]+ pv (.*)");
  std::smatch m;
  PvReport report;
  EXPECT_TRUE(std::regex_match(line, m, shape)) << line;
  if (m.empty()) return report;
  report.depth = std::stoi(m[1]);
  report.multipv = m[3].matched ? std::stoi(m[3]) : 0;
  report.score = m[4];
  std::istringstream moves(m[6].str());
  for (std::string move; moves >> move;) report.moves.push_back(move);
  return report;
}

std::vector<PvReport> pvReports(const std::vector<std::string>& lines) {
  std::vector<PvReport> reports;
  for (const std::string& line : lines)
    if (startsWith(line, "info depth ")) reports.push_back(readReport(line));
  return reports;
}

// A score comparable across cp and mate: a mate in n for the mover ranks above
// every cp score, and the nearer the higher.
int rank(const std::string& score) {
  const int value = std::stoi(score.substr(score.find(' ') + 1));
  if (score[0] == 'c') return value;
  return value > 0 ? 100000 - value : -100000 - value;
}

// The final lines: those after the last line that is not an "info depth" line
// before the answer.
std::vector<PvReport> finalLines(const std::vector<std::string>& lines, size_t count) {
  std::vector<PvReport> reports = pvReports(lines);
  EXPECT_GE(reports.size(), count);
  if (reports.size() < count) return {};
  return std::vector<PvReport>(reports.end() - long(count), reports.end());
}

constexpr const char* Quiet =
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7";

class Analysis : public testing::TestWithParam<std::string> {};

// The same search prints the same lines as before there were several, with the
// option left alone and with it set to 1 (recorded before MultiPV existed).
TEST_P(Analysis, OneLineIsTheSearchAsItWas) {
  std::ifstream file(std::string(VELL_TEST_DATA_DIR) + "/plain-search.txt");
  std::vector<std::string> recorded;
  for (std::string line; std::getline(file, line);) recorded.push_back(line);
  ASSERT_FALSE(recorded.empty());
  const std::string search =
      "setoption name Traffic Limit value Ignore\nsetoption name Hash value 16\n"
      "position fen " +
      std::string(Quiet) + "\ngo depth 10\n";
  for (const std::string& option :
       {std::string(), std::string("setoption name MultiPV value 1\n")}) {
    std::vector<std::string> lines = session(GetParam(), option + search);
    for (std::string& line : lines) line = withoutTiming(line);
    // The throttled currmove and nodes lines count their 1000 seconds from the
    // clock's zero, the machine's start: a machine up for longer prints them once
    // before the first result, a younger one does not.
    while (!lines.empty() && !startsWith(lines.front(), "info depth ")) lines.erase(lines.begin());
    EXPECT_EQ(lines, recorded) << option;
  }
}

// Every iteration shows its three lines once, numbered, with distinct first moves
// and scores best first; the answer is the first line's.
TEST_P(Analysis, ThreeLinesPerIteration) {
  const auto lines =
      session(GetParam(),
              "setoption name MultiPV value 3\nsetoption name Traffic Limit value Fast\n"
              "setoption name Traffic Depth value 0\nposition fen " +
                  std::string(Quiet) + "\ngo depth 7\n");
  const auto reports = pvReports(lines);
  ASSERT_EQ(reports.size(), 3u * 7u)
      << "seven iterations, three lines each; the final lines are the last seven's";
  for (size_t at = 0; at < reports.size(); at += 3) {
    std::set<std::string> firstMoves;
    for (int i = 0; i < 3; ++i) {
      const PvReport& r = reports[at + size_t(i)];
      EXPECT_EQ(r.multipv, i + 1);
      EXPECT_EQ(r.depth, reports[at].depth);
      ASSERT_FALSE(r.moves.empty());
      firstMoves.insert(r.moves[0]);
      if (i > 0) {
        EXPECT_GE(rank(reports[at + size_t(i) - 1].score), rank(r.score)) << "depth " << r.depth;
      }
    }
    EXPECT_EQ(firstMoves.size(), 3u) << "depth " << reports[at].depth;
  }
  const PvReport& best = reports[reports.size() - 3];
  ASSERT_GE(best.moves.size(), 2u);
  EXPECT_EQ(lines.back(), "bestmove " + best.moves[0] + " ponder " + best.moves[1] + " ");
}

// Two mates in one head the list; the third line is no mate in one. A root with
// two legal moves shows two lines however many are asked for.
TEST_P(Analysis, LinesStopAtWhatThePositionHas) {
  auto lines = session(GetParam(),
                       "setoption name MultiPV value 3\n"
                       "position fen 7k/6pp/8/8/8/8/8/RR4K1 w - - 0 1\ngo depth 6\n");
  auto last = finalLines(lines, 3);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].score, "mate 1");
  EXPECT_EQ(last[1].score, "mate 1");
  EXPECT_NE(last[2].score, "mate 1");
  EXPECT_EQ(std::set<std::string>({last[0].moves[0], last[1].moves[0]}),
            std::set<std::string>({"a1a8", "b1b8"}));

  lines = session(GetParam(),
                  "setoption name MultiPV value 5\nsetoption name Traffic Limit value Fast\n"
                  "setoption name Traffic Depth value 0\n"
                  "position fen k7/8/8/8/8/8/8/r6K w - - 0 1\ngo depth 4\n");
  const auto reports = pvReports(lines);
  ASSERT_EQ(reports.size(), 2u * 4u)
      << "four iterations, two lines each, the last of them the final lines";
  for (const PvReport& r : reports) EXPECT_LE(r.multipv, 2);
}

// A stopped analysis shows each line at depths that never go back, each depth
// of a line once, and answers with the line shown last as the first.
TEST_P(Analysis, LinesNeverGoBackInDepth) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync(
      "setoption name MultiPV value 3\nposition fen " + std::string(Quiet) + "\n", Patience));
  engine.send("go infinite\n");
  std::vector<std::string> lines;
  // Stopped within an iteration, some lines of which may be done.
  ASSERT_TRUE(engine.readUntil("info depth 6 ", lines, Patience)) << engine.transcript();
  engine.send("stop\n");
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  const auto all = splitLines(engine.transcript());
  const auto reports = pvReports(all);
  ASSERT_GE(reports.size(), 3u);
  std::set<std::pair<int, int>> seen;
  int lastDepth[4] = {0, 0, 0, 0};
  for (const PvReport& r : reports) {
    ASSERT_GE(r.multipv, 1);
    ASSERT_LE(r.multipv, 3);
    EXPECT_GE(r.depth, lastDepth[r.multipv]) << "multipv " << r.multipv;
    lastDepth[r.multipv] = r.depth;
    EXPECT_TRUE(seen.insert({r.depth, r.multipv}).second)
        << "depth " << r.depth << " multipv " << r.multipv;
  }
  const auto last = finalLines(all, 3);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].multipv, 1);
  EXPECT_TRUE(startsWith(all.back(), "bestmove " + last[0].moves.at(0) + " ")) << all.back();
}

// Lines beyond the first stop at the limits in the first iteration too: at many
// lines, that iteration alone takes millions of nodes in a crowded position.
// The answer is line 1, with the lines finished by then, and "isready" is
// answered while the iteration runs: the "stop" behind it, read a check later,
// ends the iteration long before its last line.
TEST_P(Analysis, TheFirstIterationStopsAfterItsFirstLine) {
  const std::string crowded =
      "position fen q3k2q/1r4r1/3q4/2n2n2/2N2N2/3Q4/1R4R1/Q3K2Q w - - 0 1\n";
  auto lines =
      session(GetParam(), "setoption name MultiPV value 64\n" + crowded + "go nodes 20000\n");
  const auto reports = pvReports(lines);
  ASSERT_FALSE(reports.empty());
  for (size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].multipv, int(i) + 1);
  EXPECT_LT(reports.size(), 64u);
  const std::string& final = lines[lines.size() - 1 - 1 - (reports.size() - 1)];
  const size_t at = final.find(" nodes ");
  ASSERT_NE(at, std::string::npos) << final;
  EXPECT_LT(std::stoll(final.substr(at + 7)), 1000000) << final;
  EXPECT_TRUE(startsWith(lines.back(), "bestmove " + reports[0].moves.at(0) + " ")) << lines.back();

  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("setoption name MultiPV value 64\n" + crowded, Patience));
  engine.send("go infinite\nisready\nstop\n");
  std::vector<std::string> seen;
  ASSERT_TRUE(engine.readUntil("readyok", seen, Patience));
  ASSERT_TRUE(engine.readUntil("bestmove ", seen, Patience));
  const auto stopped = pvReports(seen);
  ASSERT_FALSE(stopped.empty());
  EXPECT_LT(stopped.size(), 64u) << "isready waited for the whole first iteration";
}

// "searchmoves" limits the root to the listed moves; texts that are no legal move
// are skipped, and when none is left every move is searched.
TEST_P(Analysis, SearchMovesLimitTheRoot) {
  const std::string setup =
      "setoption name Traffic Limit value Ignore\nsetoption name Hash value 16\n"
      "position startpos\n";
  auto lines = session(GetParam(), setup + "go depth 6 searchmoves a2a3 h2h3\n");
  ASSERT_FALSE(lines.empty());
  const std::set<std::string> listed = {"a2a3", "h2h3"};
  for (const PvReport& r : pvReports(lines))
    EXPECT_EQ(listed.count(r.moves.at(0)), 1u) << r.moves.at(0);
  EXPECT_TRUE(lines.back() == "bestmove a2a3 " || lines.back() == "bestmove h2h3 " ||
              startsWith(lines.back(), "bestmove a2a3 ponder ") ||
              startsWith(lines.back(), "bestmove h2h3 ponder "))
      << lines.back();

  auto everything = session(GetParam(), setup + "go depth 5\n");
  auto illegalOnly = session(GetParam(), setup + "go searchmoves e2e5 a7a6 xyzzy e1g1 depth 5\n");
  for (auto* run : {&everything, &illegalOnly})
    for (std::string& line : *run) line = withoutTiming(line);
  EXPECT_EQ(illegalOnly, everything);

  lines = session(GetParam(),
                  "setoption name MultiPV value 2\nposition startpos\n"
                  "go depth 5 searchmoves a2a3 h2h3\n");
  auto last = finalLines(lines, 2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(std::set<std::string>({last[0].moves.at(0), last[1].moves.at(0)}), listed);
}

INSTANTIATE_TEST_SUITE_P(Engines, Analysis, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Analysis);

}  // namespace
