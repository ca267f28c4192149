// vell-tool review: annotates every game of a PGN file with the engine's
// evaluation of each move, marks for inaccuracies, mistakes and blunders, the
// better line where a move went wrong, and a summary per side. The file is read
// and written one game at a time, and the positions of each game are searched
// in as many processes as there are jobs.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/pgn/stream.h"
#include "tools/review/jobs.h"
#include "tools/review/recordtext.h"
#include "tools/review/review.h"
#include "tools/review/terminal.h"

namespace {

constexpr int MaxReviewDepth = 64;
// A day: the search reads a move time as 32-bit milliseconds.
constexpr int64_t MaxReviewMoveTimeMs = 24 * 3600 * 1000;

using ReviewClock = std::chrono::steady_clock;

constexpr int MaxReviewThreads = 256;
constexpr int MaxReviewJobs = 256;

// The jobs when none are asked for: a process for each core, where there are
// processes to be had.
int defaultJobs() {
  if (!jobsAvailable()) return 1;
  const int cores = int(std::thread::hardware_concurrency());
  return cores < 1 ? 1 : cores > MaxReviewJobs ? MaxReviewJobs : cores;
}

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
               "  --jobs N        search N positions at once, in N processes (default: one a\n"
               "                  core, here %d); the output is the same whatever N\n"
               "  -o, --output F  write the annotated games to F, which is replaced only once\n"
               "                  the review is done (default: standard output)\n"
               "  --json          write each game as one line of JSON instead of PGN\n"
               "  -h, --help      show this help\n",
               DefaultReviewLimit.amount, MaxReviewDepth, defaultJobs());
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
  int64_t jobs = 0;   // 0: defaultJobs()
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

// "45 s", "12 min": the time left, as a person wants to read it.
std::string timeText(double seconds) {
  char text[32];
  if (seconds < 120)
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  else
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  return text;
}

// The progress line on standard error, kept up to date on a terminal only. It
// counts positions; the games and positions of the whole file are known when
// the file could be read through beforehand, and the time left is then the
// review's, else the game's.
struct Progress {
  bool shown = standardErrorIsTerminal();
  int games = 0;          // that load, 0 when not known
  int64_t positions = 0;  // of all those games, when known
  int game = 0;           // under review, from 1
  int64_t done = 0;       // positions analysed, in every game so far
  int width = 0;          // of the line on show
  ReviewClock::time_point start = ReviewClock::now();

  void update(int position, int gamePositions) {
    if (!shown) return;
    const double seconds = std::chrono::duration<double>(ReviewClock::now() - start).count();
    const double perPosition = seconds / double(done);
    char line[160];
    if (games)
      width = std::snprintf(line, sizeof line, "review: game %d/%d, position %d/%d, about %s left",
                            game, games, position, gamePositions,
                            timeText(perPosition * double(positions - done)).c_str());
    else
      width = std::snprintf(line, sizeof line,
                            "review: game %d, position %d/%d, about %s left in the game", game,
                            position, gamePositions,
                            timeText(perPosition * double(gamePositions - position)).c_str());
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

// The games of the file one at a time, each loaded as the review loads it, with
// its number and lines those of the file.
struct GameReader {
  PgnStream stream;
  std::string name;  // of the file, for messages
  int number = 0;
  std::string error;  // what stopped the reading early; empty at the end of the file

  // The next game; false at the end of the file or when it cannot be read on.
  bool next(GameLoad& load) {
    for (;;) {
      std::string text;
      int firstLine = 0;
      const PgnRead read = nextGameText(stream, text, firstLine);
      if (read == PgnRead::TooLong)
        error = "game " + std::to_string(number + 1) + ", line " + std::to_string(stream.line) +
                ": longer than " + std::to_string(MaxGameTextBytes >> 20) + " MB; " + name +
                " is not read further";
      if (read == PgnRead::Failed) error = "cannot read " + name + ": " + systemReason(stream.error);
      if (read != PgnRead::Game) return false;
      std::vector<GameLoad> loads = loadGames(text);
      if (loads.empty()) continue;
      load = std::move(loads.front());
      load.number = ++number;
      load.line += firstLine - 1;
      if (!load.warning.empty()) load.warningLine += firstLine - 1;
      return true;
    }
  }
};

// Counts the games that load and their positions, reading the file through
// once; only a plain file can be read twice.
void countPositions(const std::string& path, Progress& progress) {
  std::string error;
  if (!isPlainFile(path)) return;
  FILE* file = openInputFile(path, error);
  if (!file) return;
  GameReader reader;
  reader.stream.file = file;
  reader.name = path;
  for (GameLoad load; reader.next(load);) {
    if (!load.ok) continue;
    ++progress.games;
    progress.positions += int64_t(load.game.moves.size()) + 1;
  }
  closeInputFile(file);
  if (!reader.error.empty()) progress.games = 0;
}

// Every position of the game, each searched afresh by itself, so that the
// records are the same in whichever process and order they are found; false
// when a process ended without its record.
bool analyseGame(const ReviewGame& game, const ReviewSettings& settings, Progress& progress,
                 std::vector<PositionRecord>& records) {
  const int count = int(game.moves.size()) + 1;
  records.assign(size_t(count), PositionRecord{});
  bool whole = true;
  runJobs(
      count, int(settings.jobs),
      [&](int index) {
        setReviewThreads(int(settings.threads));
        return recordText(analysePosition(game, index, settings.limit));
      },
      [&](int index, bool ok, const std::string& text) {
        whole &= ok && readRecordText(text, records[size_t(index)]);
        ++progress.done;
        progress.update(index + 1, count);
      });
  return whole;
}

int failure(const std::string& message, Progress& progress) {
  progress.clear();
  std::fprintf(stderr, "vell-tool review: %s\n", message.c_str());
  return 2;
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
  if (!settings.jobs) settings.jobs = defaultJobs();
  const std::string& input = settings.input;
  std::string error;
  FILE* file = openInputFile(input, error);
  if (!file) {
    std::fprintf(stderr, "vell-tool review: cannot read %s: %s\n", input.c_str(), error.c_str());
    return 2;
  }
  Output out;
  if (!openOutput(out, settings.output, error)) {
    closeInputFile(file);
    std::fprintf(stderr, "vell-tool review: %s\n", error.c_str());
    return 2;
  }

  Progress progress;
  if (progress.shown) countPositions(input, progress);
  GameReader reader;
  reader.stream.file = file;
  reader.name = input;
  int reviewed = 0, skipped = 0;
  bool written = true;
  for (GameLoad load; written && reader.next(load);) {
    std::vector<PositionRecord> records;
    progress.game += load.ok;
    const bool analysed = load.ok && analyseGame(load.game, settings, progress, records);
    progress.clear();
    if (!analysed) {
      std::fprintf(stderr, "vell-tool review: game %d, line %d: %s; skipped\n", load.number,
                   load.line, load.ok ? "the review stopped" : load.error.c_str());
      ++skipped;
      continue;
    }
    if (!load.warning.empty())
      std::fprintf(stderr, "vell-tool review: game %d, line %d: %s; reviewed as written\n",
                   load.number, load.warningLine, load.warning.c_str());
    const Annotation annotation = annotateGame(load.game, records);
    written = writeOutput(out, settings.json ? reviewedGameJson(load, annotation) + "\n"
                                             : annotation.pgn);
    ++reviewed;
  }
  closeInputFile(file);
  // A run that cannot read its input on, or reviews nothing, leaves the file
  // it was to write as it was; so does one that cannot write it.
  if (!reader.error.empty()) {
    abandonOutput(out);
    return failure(reader.error, progress);
  }
  if (reviewed == 0)
    abandonOutput(out);
  else if (!finishOutput(out, error))
    return failure(error, progress);
  if (reader.number == 0) std::fprintf(stderr, "vell-tool review: no games in %s\n", input.c_str());
  return reviewed == 0 || skipped ? 1 : 0;
}
