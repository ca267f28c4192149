// The report of a speed run: a few lines on what was measured and how, then a
// Markdown table per part, to paste into a note.
#include <cstdio>

#include "tools/speed/run.h"

namespace {

// Figures are stored in nodes per second. Multiplying by this gives thousands, so 1234567 nps
// becomes 1234.567 knps before rounding.
constexpr double Kilo = 0.001;

// "1 round", "3 rounds".
std::string counted(int count, const std::string& noun) {
  // Just the count 1 takes the bare noun, so 0 gives "0 rounds". The plural is a plain added s, so
  // pass nouns that form it that way.
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The name an engine gave for itself, or its label when identifyEngines did not ask it because no
// chosen part uses it. The lookup goes through find because run is const and operator[] would
// insert.
std::string nameOf(const SpeedRun& run, const std::string& label) {
  const auto found = run.names.find(label);
  return found == run.names.end() ? label : found->second;
}

// A column of nodes per second shown in whole thousands. The label must be one that a round filed
// its figures under, built with npsLabel or benchLabel.
TableColumn knps(const SpeedRun& run, const std::string& heading, const std::string& label) {
  return figureColumn(run.figures, heading, label, Kilo, 0);
}

// Perft figures are already in seconds, so the scale is 1, and two decimals are kept.
TableColumn seconds(const SpeedRun& run, const std::string& heading, const std::string& label) {
  return figureColumn(run.figures, heading, label, 1, 2);
}

// The figure under a divided by the one under b. For speeds the program of interest goes first.
// For times it goes second, so that a value above 1 means in both cases that it is the faster one.
TableColumn ratio(const SpeedRun& run, const std::string& heading, const std::string& a,
                  const std::string& b) {
  return ratioColumn(run.figures, heading, a, b);
}

// Prints one paragraph whose clauses depend on the chosen parts and on what the rounds filed, so
// it has to run after the measuring.
void printHeader(const SpeedRun& run) {
  const SpeedSettings& settings = run.settings;
  const SpeedPrograms& programs = run.programs;
  const bool* parts = settings.parts;
  std::string build = programs.buildType.empty() ? "a build" : "a " + programs.buildType + " build";
  // The PGO setting is shown just together with LTO; with an empty lto neither is mentioned.
  if (!programs.lto.empty()) build += " (LTO " + programs.lto + ", PGO " + programs.pgo + ")";
  std::printf("Vell speed, %s: %s is %s.\n", counted(settings.rounds, "round").c_str(),
              programs.buildDir.c_str(), build.c_str());
  // A peer is listed when identifyEngines recorded a name for it, that is, when a chosen part runs
  // it: ethereal for the threads part, stockfish for perft or the 32-bit part. The list order is
  // fixed here.
  std::vector<std::string> named;
  for (const char* peer : {"toga2", "stockfish", "ethereal"})
    if (run.names.count(peer)) named.push_back(nameOf(run, peer));
  std::string peers;
  // The test for the first name comes before the one for the last, so a single name gets no
  // separator. Two give "A and B", three give "A, B and C".
  for (size_t i = 0; i < named.size(); ++i)
    peers += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  // With a choice such as bench alone no peer was asked for its name, and the sentence is left
  // out.
  if (!peers.empty())
    std::printf("%s against %s.\n", nameOf(run, "vell-w64").c_str(), peers.c_str());
  // The sentence is left open here, without a full stop or newline. Each optional clause below
  // starts with ";" and a newline, and the last printf closes the paragraph whichever clauses were
  // printed.
  std::printf(
      "Searches: %s, Hash 16, a fresh engine per search, the engines taking turns;\n"
      "nps: movetime %d ms each",
      counted(settings.positions, "position").c_str(), settings.movetimeMs);
  // The native and the 32-bit perfts share one depth, so either part brings in this clause.
  if (parts[PartPerft] || parts[Part32])
    std::printf(";\nperft: startpos depth %d, timed inside each program (vell-tool perft's own time,\n"
                "stockfish's from go perft to its count, after its start-up)",
                settings.perftDepth);
  // The signature exists when vell-tool's bench ran, which the web part causes as well as the
  // bench part. Each round overwrites it, so this is the one from the last round.
  const auto signature = run.signatures.find("vell-tool");
  if (signature != run.signatures.end())
    std::printf(";\nbench: vell-tool bench (Bench: %s)", signature->second.c_str());
  std::printf(".\n\n");
}

// Gathers the columns of up to three parts into one table with a row per round. A column may be
// added just for a chosen part, since the others have no figures filed.
void printNativeTable(const SpeedRun& run) {
  const bool* parts = run.settings.parts;
  std::vector<TableColumn> columns;
  if (parts[PartNps]) {
    columns.push_back(knps(run, "vell-w64 knps", npsLabel("vell-w64")));
    columns.push_back(knps(run, "toga2 knps", npsLabel("toga2")));
    columns.push_back(ratio(run, "ratio", npsLabel("vell-w64"), npsLabel("toga2")));
  }
  if (parts[PartPerft]) {
    columns.push_back(seconds(run, "vell-tool perft s", perftLabel("vell")));
    columns.push_back(seconds(run, "stockfish perft s", perftLabel("stockfish")));
    // These are times, so stockfish goes on top: 3.0 s against 2.0 s for vell-tool gives 1.50,
    // vell-tool being 1.5 times as fast.
    columns.push_back(ratio(run, "speed ratio", perftLabel("stockfish"), perftLabel("vell")));
  }
  // The web part makes the rounds run this bench too, but the column belongs to the bench part.
  if (parts[PartBench]) columns.push_back(knps(run, "bench knps", benchLabel("vell-tool")));
  // With the nps, perft and bench parts all left out there is nothing to show, and no empty table
  // is printed.
  if (!columns.empty()) printRoundTable(columns, run.settings.rounds);
}

void print32Tables(const SpeedRun& run) {
  std::string reference = "toga2", perftReference = "stockfish";
  // A launcher means the 32-bit builds ran emulated. The reference programs are then started
  // through a launcher too, and the headings say so to keep these figures apart from the native
  // ones.
  if (!run.programs.launcher32.empty()) {
    std::printf(
        "32-bit builds under qemu-i386 (this machine cannot run 32-bit programs), against toga2 "
        "and\nstockfish under qemu-x86_64: emulated figures, not comparable with the native "
        "ones above.\n\n");
    reference = "toga2 (qemu-x86_64)";
    perftReference = "stockfish (qemu-x86_64)";
  } else {
    std::printf("32-bit builds, run natively, against toga2 and stockfish.\n\n");
  }
  // The toga2 runs of this part are filed as "toga2-reference", apart from the native "toga2", so
  // that emulated and native figures never mix in one median.
  const std::string w32 = npsLabel("vell-w32"), pop = npsLabel("vell-w32-pop"),
                    toga = npsLabel("toga2-reference");
  printRoundTable({knps(run, "vell-w32 knps", w32), knps(run, "vell-w32-pop knps", pop),
                   knps(run, reference + " knps", toga), ratio(run, "w32 ratio", w32, toga),
                   ratio(run, "w32-pop ratio", pop, toga)},
                  run.settings.rounds);
  // As in the native table, the reference time is the numerator of both speed ratios below. The
  // benches have no reference and get no ratio.
  const std::string sf = perftLabel("stockfish-reference");
  printRoundTable({seconds(run, "w32 perft s", perftLabel("vell-w32")),
                   seconds(run, "w32-pop perft s", perftLabel("vell-w32-pop")),
                   seconds(run, perftReference + " perft s", sf),
                   ratio(run, "w32 speed ratio", sf, perftLabel("vell-w32")),
                   ratio(run, "w32-pop speed ratio", sf, perftLabel("vell-w32-pop")),
                   knps(run, "w32 bench knps", benchLabel("vell-tool-w32")),
                   knps(run, "w32-pop bench knps", benchLabel("vell-tool-w32-pop"))},
                  run.settings.rounds);
}

// One row per thread count, holding medians and not the single rounds.
void printMemoryTable(const SpeedRun& run) {
  std::printf("Resident memory of vell-w64 at the default Hash, MB, the medians of %s.\n\n",
              counted(run.settings.rounds, "round").c_str());
  std::vector<std::vector<std::string>> rows;
  for (const int threads : run.settings.threads) {
    std::vector<std::string> row = {std::to_string(threads)};
    // These names must match the ones measureMemoryPart files under, and their order must match
    // the headings passed to printTable below.
    for (const char* figure : {"rss-started", "hwm-started", "rss-searched", "hwm-searched"})
      row.push_back(
          formatNumber(figureAt(run.figures, memoryLabel(figure, threads), MedianRound), 1));
    rows.push_back(row);
  }
  printTable({"threads", "VmRSS after start-up", "VmHWM after start-up", "VmRSS after a search",
              "VmHWM after a search"},
             rows);
}

void printWebTable(const SpeedRun& run) {
  std::printf(
      "%s: the WebAssembly build under node, against vell-w64 in the same rounds;\nbench: its "
      "vell-tool bench under node.\n\n",
      nameOf(run, "vell-web").c_str());
  // Both engines were searched in the same rotation. The web part makes measureNative run vell-w64
  // and vell-tool's bench even when the nps and bench parts are off, so the native figures used
  // here exist.
  const std::string web = npsLabel("vell-web"), native = npsLabel("vell-w64");
  printRoundTable({knps(run, "vell-web knps", web), knps(run, "vell-w64 knps", native),
                   ratio(run, "web/native ratio", web, native),
                   knps(run, "web bench knps", benchLabel("vell-web")),
                   ratio(run, "bench ratio", benchLabel("vell-web"), benchLabel("vell-tool"))},
                  run.settings.rounds);
}

// One row for each pair of engine and thread count. The first count in the list is the base of the
// ratios, and it need not be 1: with "--threads 4,8" the ratios are to 4 threads. The list must
// not be empty, which readThreads ensures for a list from the command line.
void printThreadsTable(const SpeedRun& run) {
  const SpeedSettings& settings = run.settings;
  std::printf(
      "Threads: each engine to its depth on %s, at each thread count; nps from the\n"
      "engines' reports, time to depth from go to bestmove; the medians of %s, and as "
      "ratios\nthe medians of the rounds' ratios to %s.\n\n",
      counted(settings.positions, "position").c_str(), counted(settings.rounds, "round").c_str(),
      counted(settings.threads.front(), "thread").c_str());
  // Keys into run.names, in the order of DepthEngineNames. They are listed separately because Vell
  // is called "vell" there but identified as "vell-w64".
  const char* peers[DepthEngineCount] = {"vell-w64", "toga2", "ethereal"};
  std::vector<std::vector<std::string>> rows;
  for (int engine = 0; engine < DepthEngineCount; ++engine) {
    const std::string first = threadsLabel(engine, settings.threads.front());
    for (const int threads : settings.threads) {
      const std::string label = threadsLabel(engine, threads);
      // The nps ratio puts this count over the first, the speed-up puts the first count's time
      // over this one's. With 12 s at one thread and 4 s at four, the speed-up is 3.00. An
      // engine's row for the first count compares it with itself.
      rows.push_back(
          {nameOf(run, peers[engine]), std::to_string(settings.depths[engine]),
           std::to_string(threads),
           formatNumber(figureAt(run.figures, npsLabel(label), MedianRound) * Kilo, 0),
           formatNumber(ratioAt(run.figures, npsLabel(label), npsLabel(first), MedianRound), 2),
           formatNumber(figureAt(run.figures, timeLabel(label), MedianRound), 2),
           formatNumber(ratioAt(run.figures, timeLabel(first), timeLabel(label), MedianRound), 2)});
    }
  }
  printTable({"engine", "depth", "threads", "knps", "nps ratio", "time to depth s", "speed-up"},
             rows);
}

void printBaselineTables(const SpeedRun& run) {
  const SpeedSettings& settings = run.settings;
  std::printf(
      "Before and after: %s against the baseline %s (%s);\n"
      "each build's two engines at Threads 1 taking turns on %s, movetime %d ms,\n"
      "and the two vell-tool bench runs; nps ratio current / baseline.\n\n",
      run.programs.buildDir.c_str(), run.programs.baselineDir.c_str(),
      nameOf(run, "baseline").c_str(), counted(settings.positions, "position").c_str(),
      settings.movetimeMs);
  std::vector<TableColumn> columns;
  std::vector<std::vector<std::string>> rows;
  // Adds one comparison to both tables at once: a column of ratios by round to the first, a row of
  // medians to the second. Both therefore list the builds in the same order.
  auto compare = [&](const std::string& build, const std::string& now, const std::string& then) {
    columns.push_back(ratio(run, build, now, then));
    rows.push_back({build, formatNumber(figureAt(run.figures, now, MedianRound) * Kilo, 0),
                    formatNumber(figureAt(run.figures, then, MedianRound) * Kilo, 0),
                    formatNumber(ratioAt(run.figures, now, then, MedianRound), 2)});
  };
  for (const BaselinePair& pair : run.programs.baseline) {
    const std::string build = pair.current.label;
    compare(build, npsLabel(currentLabel(build)), npsLabel(baselineLabel(build)));
  }
  // measureBaseline skips both benches when the baseline folder has no tool, so there are no
  // figures to compare under these labels.
  if (!run.programs.baselineTool.empty())
    compare(BaselineBenchBuild, benchLabel(currentLabel(BaselineBenchBuild)),
            benchLabel(baselineLabel(BaselineBenchBuild)));
  printRoundTable(columns, settings.rounds);
  printTable({"build", "current knps", "baseline knps", "ratio"}, rows);
  if (run.programs.notCompared.empty()) return;
  std::string builds;
  for (const std::string& build : run.programs.notCompared)
    builds += (builds.empty() ? "" : ", ") + build;
  std::printf("Not compared, in one folder only: %s.\n\n", builds.c_str());
}

// Every build searches the same tree; a bench that disagrees means a build
// from other sources.
void warnAboutSignatures(const SpeedRun& run) {
  // Without a vell-tool bench in this run there is nothing to compare with, and the other
  // signatures go unchecked.
  const auto reference = run.signatures.find("vell-tool");
  if (reference == run.signatures.end()) return;
  // The reference is in the map too, but equals itself and prints nothing. Warnings go to stderr,
  // which keeps them out of the tables on stdout.
  for (const auto& [label, signature] : run.signatures)
    if (signature != reference->second)
      std::fprintf(stderr, "speed: warning: %s prints Bench: %s, vell-tool Bench: %s\n",
                   label.c_str(), signature.c_str(), reference->second.c_str());
}

}  // namespace

// The header and the native table are called unconditionally because they choose their own content
// from the parts. The 32-bit tables must follow the native one, since their text speaks of the
// native figures above.
void printSpeedReport(const SpeedRun& run) {
  const bool* parts = run.settings.parts;
  printHeader(run);
  printNativeTable(run);
  if (parts[Part32]) print32Tables(run);
  if (parts[PartMemory]) printMemoryTable(run);
  if (parts[PartWeb]) printWebTable(run);
  if (parts[PartThreads]) printThreadsTable(run);
  if (parts[PartBaseline]) printBaselineTables(run);
  warnAboutSignatures(run);
}
