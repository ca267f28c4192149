// One round of a speed run: each chosen part measured once, the programs that a
// part compares taking turns in an order that rotates with the round (and with
// the position, for searches), so that a change in the machine's load during
// the round falls on all of them alike.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/speed/run.h"

namespace {

// Leaves of the start position's perft, by depth.
constexpr const char* PerftLeaves[MaxSpeedPerftDepth + 1] = {
    "1", "20", "400", "8902", "197281", "4865609", "119060324", "3195901860", "84998978956"};
// Time for an engine to answer beyond its move time; emulated start-ups are slow.
constexpr int AnswerMarginSeconds = 120;
constexpr int DepthAnswerSeconds = 1800;

// The peers' names for their option of search threads.
constexpr const char* ThreadsOptions[DepthEngineCount] = {"Threads", "Number of Threads",
                                                          "Threads"};

// One engine's part in a rotation of searches.
struct SearchTurn {
  std::string label;
  SpeedEngine engine;
  int threads;
  std::string go;
  int answerSeconds;
};

SpeedEngine buildEngine(const SpeedPrograms& programs, const std::string& name) {
  return {name, buildProgram(programs, name), "Threads"};
}

SpeedEngine depthEngine(const SpeedPrograms& programs, int engine) {
  const std::string commands[DepthEngineCount] = {buildProgram(programs, "vell-w64"),
                                                  programs.toga2, programs.ethereal};
  return {DepthEngineNames[engine], commands[engine], ThreadsOptions[engine]};
}

SearchTurn movetimeTurn(const SpeedRun& run, const SpeedEngine& engine, const std::string& label) {
  return {label, engine, 1, "go movetime " + std::to_string(run.settings.movetimeMs),
          run.settings.movetimeMs / 1000 + AnswerMarginSeconds};
}

// Every position searched by every turn's engine. An engine's nps is its nodes
// over its search time on all positions, both from its own reports by the same
// rule for every engine; its time is the wall time from go to bestmove.
bool measureSearches(SpeedRun& run, int round, const std::vector<SearchTurn>& turns) {
  const size_t count = turns.size();
  std::vector<double> nodes(count), seconds(count), wall(count);
  for (int p = 0; p < run.settings.positions; ++p) {
    for (size_t k = 0; k < count; ++k) {
      const size_t t = (k + size_t(p) + size_t(round)) % count;
      const SearchTurn& turn = turns[t];
      SearchFigures searched;
      if (!runSearch(turn.engine, turn.threads, SpeedPositions[p], turn.go, turn.answerSeconds,
                     searched, run.error))
        return false;
      nodes[t] += double(searched.nodes);
      seconds[t] += searched.searchSeconds;
      wall[t] += searched.wallSeconds;
    }
  }
  for (size_t t = 0; t < count; ++t) {
    run.figures[npsLabel(turns[t].label)].push_back(nodes[t] / seconds[t]);
    run.figures[timeLabel(turns[t].label)].push_back(wall[t]);
  }
  return true;
}

// The value after "key " on a line of its own in text.
std::string lineValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
  return "";
}

bool measureBench(SpeedRun& run, const std::string& label, const std::string& tool) {
  double seconds = 0;
  std::string output;
  if (!timeWholeRun(tool + " bench", {}, "Bench: ", seconds, output, run.error)) return false;
  run.figures[benchLabel(label)].push_back(std::strtod(lineValue(output, "nps").c_str(), nullptr));
  run.signatures[label] = lineValue(output, "Bench:");
  return true;
}

// A perft of the start position by a build's vell-tool or by a UCI engine's
// "go perft", each timed inside its own process, so that the figures compare
// the move generators and not the programs' start-ups.
struct PerftTurn {
  std::string label;
  std::string command;
  bool vellTool;  // a vell-tool, which prints the time of its walk; else a UCI engine
};

// vell-tool perft's own time: its line "time S s, ..." and then the leaf count.
bool timeVellPerft(SpeedRun& run, const PerftTurn& turn, double& seconds) {
  const std::string depth = std::to_string(run.settings.perftDepth);
  const std::string leaves = PerftLeaves[run.settings.perftDepth];
  std::string output;
  double wholeRun = 0;
  if (!timeWholeRun(turn.command + " perft startpos " + depth, {}, leaves, wholeRun, output,
                    run.error))
    return false;
  const std::string walk = lineValue(output, "time");
  if (output.find("\n" + leaves + "\n") != std::string::npos && !walk.empty()) {
    seconds = std::strtod(walk.c_str(), nullptr);
    return true;
  }
  run.error = turn.command + " gave no time and count of the perft:\n" + output;
  return false;
}

bool timePerft(SpeedRun& run, const PerftTurn& turn, double& seconds) {
  if (turn.vellTool) return timeVellPerft(run, turn, seconds);
  const std::string leaves = PerftLeaves[run.settings.perftDepth];
  return timeCommand({turn.label, turn.command, ""}, {"position startpos"},
                     "go perft " + std::to_string(run.settings.perftDepth),
                     "Nodes searched: " + leaves, seconds, run.error);
}

bool measurePerfts(SpeedRun& run, int round, const std::vector<PerftTurn>& turns) {
  for (size_t k = 0; k < turns.size(); ++k) {
    const PerftTurn& turn = turns[(k + size_t(round)) % turns.size()];
    double seconds = 0;
    if (!timePerft(run, turn, seconds)) return false;
    run.figures[perftLabel(turn.label)].push_back(seconds);
  }
  return true;
}

PerftTurn vellPerft(const SpeedRun& run, const std::string& label, const std::string& tool) {
  return {label, buildProgram(run.programs, tool), true};
}

// vell-w64 against toga2 and the WebAssembly build; perft; bench.
bool measureNative(SpeedRun& run, int round) {
  const bool* parts = run.settings.parts;
  const SpeedPrograms& programs = run.programs;
  std::vector<SearchTurn> turns;
  if (parts[PartNps] || parts[PartWeb])
    turns.push_back(movetimeTurn(run, buildEngine(programs, "vell-w64"), "vell-w64"));
  if (parts[PartNps]) turns.push_back(movetimeTurn(run, {"toga2", programs.toga2, ""}, "toga2"));
  if (parts[PartWeb])
    turns.push_back(movetimeTurn(run, {"vell-web", programs.webEngine, ""}, "vell-web"));
  if (!turns.empty() && !measureSearches(run, round, turns)) return false;
  if (parts[PartPerft] && !measurePerfts(run, round,
                                         {vellPerft(run, "vell", "vell-tool"),
                                          {"stockfish", programs.stockfish, false}}))
    return false;
  return !(parts[PartBench] || parts[PartWeb]) ||
         measureBench(run, "vell-tool", buildProgram(programs, "vell-tool"));
}

// The 32-bit builds against toga2 and stockfish, both emulated too where the
// 32-bit builds are.
bool measure32(SpeedRun& run, int round) {
  const SpeedPrograms& programs = run.programs;
  const std::vector<SearchTurn> turns = {
      movetimeTurn(run, buildEngine(programs, "vell-w32"), "vell-w32"),
      movetimeTurn(run, buildEngine(programs, "vell-w32-pop"), "vell-w32-pop"),
      movetimeTurn(run, {"toga2", programs.referenceLauncher + programs.toga2, ""},
                   "toga2-reference")};
  const std::vector<PerftTurn> perfts = {
      vellPerft(run, "vell-w32", "vell-tool-w32"),
      vellPerft(run, "vell-w32-pop", "vell-tool-w32-pop"),
      {"stockfish-reference", programs.referenceLauncher + programs.stockfish, false}};
  return measureSearches(run, round, turns) && measurePerfts(run, round, perfts) &&
         measureBench(run, "vell-tool-w32", buildProgram(programs, "vell-tool-w32")) &&
         measureBench(run, "vell-tool-w32-pop", buildProgram(programs, "vell-tool-w32-pop"));
}

bool measureMemoryPart(SpeedRun& run) {
  const SpeedEngine engine = buildEngine(run.programs, "vell-w64");
  for (const int threads : run.settings.threads) {
    MemoryFigures memory;
    if (!measureMemory(engine, threads, SpeedPositions[MemoryPosition], run.settings.movetimeMs,
                       memory, run.error))
      return false;
    run.figures[memoryLabel("rss-started", threads)].push_back(memory.rssStarted);
    run.figures[memoryLabel("hwm-started", threads)].push_back(memory.hwmStarted);
    run.figures[memoryLabel("rss-searched", threads)].push_back(memory.rssSearched);
    run.figures[memoryLabel("hwm-searched", threads)].push_back(memory.hwmSearched);
  }
  return true;
}

// Vell and the peers to their depths, at each thread count, all taking turns.
bool measureThreads(SpeedRun& run, int round) {
  std::vector<SearchTurn> turns;
  for (int engine = 0; engine < DepthEngineCount; ++engine)
    for (const int threads : run.settings.threads)
      turns.push_back({threadsLabel(engine, threads), depthEngine(run.programs, engine), threads,
                       "go depth " + std::to_string(run.settings.depths[engine]),
                       DepthAnswerSeconds});
  return measureSearches(run, round, turns);
}

// Each build's current and baseline engine at one thread, taking turns, and the
// two folders' benches.
bool measureBaseline(SpeedRun& run, int round) {
  for (const BaselinePair& pair : run.programs.baseline) {
    const std::string build = pair.current.label;
    if (!measureSearches(run, round,
                         {movetimeTurn(run, pair.current, currentLabel(build)),
                          movetimeTurn(run, pair.baseline, baselineLabel(build))}))
      return false;
  }
  if (run.programs.baselineTool.empty()) return true;
  const std::string benches[2][2] = {
      {currentLabel(BaselineBenchBuild), buildProgram(run.programs, "vell-tool")},
      {baselineLabel(BaselineBenchBuild), run.programs.baselineTool}};
  for (int k = 0; k < 2; ++k) {
    const std::string(&bench)[2] = benches[(k + round) % 2];
    if (!measureBench(run, bench[0], bench[1])) return false;
  }
  return true;
}

bool identify(SpeedRun& run, const std::string& label, const std::string& command) {
  return identifyEngine(command, run.names[label], run.error);
}

}  // namespace

bool identifyEngines(SpeedRun& run) {
  const bool* parts = run.settings.parts;
  const SpeedPrograms& programs = run.programs;
  const bool toga2 = parts[PartNps] || parts[Part32] || parts[PartThreads];
  const bool stockfish = parts[PartPerft] || parts[Part32];
  return identify(run, "vell-w64", buildProgram(programs, "vell-w64")) &&
         (!toga2 || identify(run, "toga2", programs.toga2)) &&
         (!stockfish || identify(run, "stockfish", programs.stockfish)) &&
         (!parts[PartThreads] || identify(run, "ethereal", programs.ethereal)) &&
         (!parts[PartWeb] || identify(run, "vell-web", programs.webEngine)) &&
         (!parts[PartBaseline] ||
          identify(run, "baseline", programs.baseline.front().baseline.command));
}

bool measureRound(SpeedRun& run, int round) {
  const bool* parts = run.settings.parts;
  std::fprintf(stderr, "speed: round %d of %d\n", round + 1, run.settings.rounds);
  return measureNative(run, round) && (!parts[Part32] || measure32(run, round)) &&
         (!parts[PartMemory] || measureMemoryPart(run)) &&
         (!parts[PartWeb] || measureBench(run, "vell-web", run.programs.webTool)) &&
         (!parts[PartThreads] || measureThreads(run, round)) &&
         (!parts[PartBaseline] || measureBaseline(run, round));
}
