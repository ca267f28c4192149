// vell-tool review: annotates every game of a PGN file with the engine's
// evaluation of each move, marks for inaccuracies, mistakes and blunders, the
// better line where a move went wrong, and a summary per side.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/review/jobs.h"
#include "tools/review/review.h"
#include "tools/review/terminal.h"

namespace {

constexpr int MaxReviewDepth = 64;
// A day: the search reads a move time as 32-bit milliseconds.
constexpr int64_t MaxReviewMoveTimeMs = 24 * 3600 * 1000;

using ReviewClock = std::chrono::steady_clock;

constexpr int MaxReviewThreads = 256;
constexpr int MaxReviewJobs = 256;

void printUsage(FILE* to) {
  std::fprintf(to,
               "usage: vell-tool review [--nodes N | --depth N | --movetime MS] [--threads N]\n"
               "                        [--jobs N] [--json] [-o FILE] <file.pgn | ->\n"
               "Annotates each game: evaluations, ?! ? ?? marks, better lines and a summary.\n"
               "  --nodes N       search each position this many nodes (default %" PRId64
               ")\n"
               "  --depth N       search each position to this depth instead (1..%d)\n"
               "  --movetime MS   search each position this long instead (varies from run to run)\n"
               "  --threads N     search each position on N threads (varies from run to run)\n"
               "  --jobs N        review N games at once, in N processes; output in input order\n"
               "  -o, --output F  write the annotated games to F (default: standard output)\n"
               "  --json          write each game as one line of JSON instead of PGN\n"
               "  -h, --help      show this help\n",
               DefaultReviewLimit.amount, MaxReviewDepth);
}

int usage() {
  printUsage(stderr);
  return 2;
}

struct ReviewSettings {
  ReviewLimit limit = DefaultReviewLimit;
  std::string input;   // a path, or "-" for standard input
  std::string output;  // a path; empty for standard output
  int64_t threads = 1;
  int64_t jobs = 1;
  bool json = false;  // one line of JSON per game instead of PGN
  bool help = false;
};

bool readCount(const char* text, int64_t max, int64_t& value) {
  char* end = nullptr;
  const long long read = std::strtoll(text, &end, 10);
  if (!*text || *end || read < 1 || read > max) return false;
  value = read;
  return true;
}

bool parseArguments(int argc, char** argv, ReviewSettings& settings) {
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "-h" || word == "--help") {
      settings.help = true;
      return true;
    }
    if (word == "--json") {
      settings.json = true;
      continue;
    }
    const bool takesValue = word == "--movetime" || word == "--depth" || word == "--nodes" ||
                            word == "-o" || word == "--output" || word == "--threads" ||
                            word == "--jobs";
    if (!takesValue) {
      const bool option = word.size() > 1 && word[0] == '-';
      if (option || !settings.input.empty()) return false;
      settings.input = word;
      continue;
    }
    if (++i == argc) return false;
    if (word == "-o" || word == "--output") {
      settings.output = argv[i];
      continue;
    }
    if (word == "--threads" || word == "--jobs") {
      int64_t& count = word == "--threads" ? settings.threads : settings.jobs;
      if (!readCount(argv[i], word == "--threads" ? MaxReviewThreads : MaxReviewJobs, count))
        return false;
      continue;
    }
    const ReviewLimit::Kind kind = word == "--depth"   ? ReviewLimit::Kind::Depth
                                   : word == "--nodes" ? ReviewLimit::Kind::Nodes
                                                       : ReviewLimit::Kind::MoveTime;
    settings.limit.kind = kind;
    const int64_t max = kind == ReviewLimit::Kind::Depth      ? MaxReviewDepth
                        : kind == ReviewLimit::Kind::MoveTime ? MaxReviewMoveTimeMs
                                                              : INT64_MAX / 2;
    if (!readCount(argv[i], max, settings.limit.amount)) return false;
  }
  return !settings.input.empty();
}

bool readInput(const std::string& input, std::string& text) {
  if (input != "-") return readTextFile(input, text);
  std::stringstream content;
  content << std::cin.rdbuf();
  text = content.str();
  return true;
}

// "45 s", "12 min": the time left, as a person wants to read it.
std::string timeText(double seconds) {
  char text[32];
  if (seconds < 120)
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  else
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  return text;
}

// The progress line on standard error, kept up to date on a terminal only.
struct Progress {
  bool shown = standardErrorIsTerminal();
  int games = 0;          // that load
  int game = 0;           // under review, from 1
  int64_t positions = 0;  // of every game that loads
  int64_t done = 0;
  int width = 0;  // of the line on show
  ReviewClock::time_point start = ReviewClock::now();

  void update(int position, int gamePositions) {
    if (!shown) return;
    const double seconds = std::chrono::duration<double>(ReviewClock::now() - start).count();
    const double left = seconds / double(done) * double(positions - done);
    char line[160];
    width = std::snprintf(line, sizeof line, "review: game %d/%d, position %d/%d, about %s left",
                          game, games, position, gamePositions, timeText(left).c_str());
    std::fprintf(stderr, "\r%s ", line);
    std::fflush(stderr);
  }

  // Clears the line, before another line or at the end.
  void clear() {
    if (!width) return;
    std::fprintf(stderr, "\r%*s\r", width + 1, "");
    width = 0;
  }
};

// Each position is searched from nothing, so the order does not matter; the
// forward walk shows progress in the game's order.
std::vector<PositionRecord> analyseGame(const GameLoad& load, const ReviewLimit& limit,
                                        Progress& progress) {
  const ReviewGame& game = load.game;
  const int count = int(game.moves.size()) + 1;
  std::vector<PositionRecord> records(game.moves.size() + 1);
  for (int index = 0; index < count; ++index) {
    records[size_t(index)] = analysePosition(game, index, limit);
    ++progress.done;
    progress.update(index + 1, count);
  }
  return records;
}

// The annotated game, or nothing for a game that cannot be reviewed.
std::string reviewedGame(const GameLoad& load, const ReviewSettings& settings, Progress& progress) {
  if (!load.ok) return "";
  ++progress.game;
  setReviewThreads(int(settings.threads));
  const Annotation annotation =
      annotateGame(load.game, analyseGame(load, settings.limit, progress));
  return settings.json ? reviewedGameJson(load, annotation) + "\n" : annotation.pgn;
}

}  // namespace

int reviewCommand(int argc, char** argv) {
  ReviewSettings settings;
  if (!parseArguments(argc, argv, settings)) return usage();
  if (settings.help) {
    printUsage(stdout);
    return 0;
  }
  if (settings.jobs > 1 && !jobsAvailable()) {
    std::fprintf(stderr, "vell-tool review: --jobs is not available in this build\n");
    return 2;
  }
  std::string text;
  if (!readInput(settings.input, text)) {
    std::fprintf(stderr, "vell-tool review: cannot read %s\n", settings.input.c_str());
    return 2;
  }
  FILE* out = stdout;
  if (!settings.output.empty() && !(out = std::fopen(settings.output.c_str(), "wb"))) {
    std::fprintf(stderr, "vell-tool review: cannot write %s\n", settings.output.c_str());
    return 2;
  }

  const std::vector<GameLoad> loads = loadGames(text);
  Progress progress;
  for (const GameLoad& load : loads) {
    if (!load.ok) continue;
    ++progress.games;
    progress.positions += int64_t(load.game.moves.size()) + 1;
  }
  // With jobs, each game is reviewed in a child of its own, where the progress
  // line stays silent; this process counts the games as they come back.
  Progress silent;
  silent.shown = false;
  const bool parallel = settings.jobs > 1;
  int skipped = 0;
  runJobs(
      int(loads.size()), parallel ? int(settings.jobs) : 1,
      [&](int i) {
        return reviewedGame(loads[size_t(i)], settings, parallel ? silent : progress);
      },
      [&](int i, bool ok, const std::string& pgn) {
        const GameLoad& load = loads[size_t(i)];
        progress.clear();
        if (!load.ok || !ok) {
          std::fprintf(stderr, "vell-tool review: game %d, line %d: %s; skipped\n", load.number,
                       load.line, load.ok ? "the review stopped" : load.error.c_str());
          ++skipped;
          return;
        }
        if (!load.warning.empty())
          std::fprintf(stderr, "vell-tool review: game %d, line %d: %s; reviewed as written\n",
                       load.number, load.warningLine, load.warning.c_str());
        if (parallel) {
          ++progress.game;
          progress.done += int64_t(load.game.moves.size()) + 1;
          progress.update(int(load.game.moves.size()) + 1, int(load.game.moves.size()) + 1);
        }
        std::fputs(pgn.c_str(), out);
        std::fflush(out);
      });
  progress.clear();
  if (out != stdout) std::fclose(out);
  if (loads.empty())
    std::fprintf(stderr, "vell-tool review: no games in %s\n", settings.input.c_str());
  return loads.empty() || skipped ? 1 : 0;
}
