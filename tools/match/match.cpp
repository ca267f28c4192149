// vell-tool match: plays games between two UCI engines, a few at a time on
// threads of their own, and reports each game as it ends and the whole match
// at the end: wins, draws and losses, Elo, the SPRT and every engine fault.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/match/chess960.h"
#include "tools/match/pgnwriter.h"
#include "tools/match/settings.h"
#include "tools/match/stats.h"

namespace {

// What the game threads share, under its lock.
struct MatchProgress {
  std::mutex lock;
  int handedOut = 0;  // games given to a thread
  int finished = 0;
  bool stop = false;             // no new games: the SPRT has decided, or Ctrl-C
  MatchScore score = {0, 0, 0};  // the first engine's
  int faults[2][FaultKinds] = {};
  int overruns[2] = {0, 0};
  int64_t worstOverrunMs[2] = {0, 0};
  SprtDecision decision = SprtDecision::Continue;
  Output pgn;  // its file is null without --pgn
};

// The exit status of a match stopped by a signal, as a shell reports one.
constexpr int InterruptedExit = 130;

// Set by Ctrl-C (or SIGTERM): the games in progress are dropped, and the summary
// shows the finished ones.
std::atomic<bool> interrupted{false};

void onInterrupt(int) {
  // The flag is set before the reads are interrupted, so a thread that wakes from one already
  // finds it true.
  interrupted = true;
  interruptReads();
}

bool sameOptionName(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter b. The casts matter too: tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Starts the engine once, before any game: it must run, greet, and declare every
// option it is given. Its name comes from there unless the command line names it.
bool checkEngine(EngineSetup& setup, std::string& error) {
  EngineProcess process;
  process.label = setup.name.empty() ? setup.command : setup.name;
  if (!startEngineProcess(process, setup.command, error)) return false;
  UciGreeting greeting;
  const auto deadline = MatchClock::now() + std::chrono::milliseconds(HandshakeTimeoutMs);
  const ReadStatus status = greetEngine(process, greeting, deadline);
  const std::string ended = status == ReadStatus::Closed ? exitDescription(process) : "";
  quitEngine(process);
  if (!ended.empty()) {
    error = setup.command + " " + ended + " before uciok";
    return false;
  }
  if (status != ReadStatus::Line) {
    error = setup.command + ": no uciok within " + std::to_string(HandshakeTimeoutMs) + " ms";
    return false;
  }
  for (const auto& option : setup.options) {
    const bool declared =
        std::any_of(greeting.options.begin(), greeting.options.end(),
                    [&](const std::string& name) { return sameOptionName(name, option.first); });
    if (!declared) {
      error = setup.command + " has no option \"" + option.first + "\"";
      return false;
    }
  }
  if (setup.name.empty()) setup.name = greeting.name.empty() ? setup.command : greeting.name;
  return true;
}

// The openings the settings ask for: the file's, the Chess960 start positions, or
// the built-in list. False, with the reason, when the file is unusable.
bool loadOpenings(const MatchSettings& settings, std::vector<Opening>& openings,
                  std::string& error) {
  if (settings.openingsPath.empty() && settings.chess960) {
    openings = chess960Openings();
    return true;
  }
  std::string text = BuiltInOpenings;
  if (!settings.openingsPath.empty() && !readTextFile(settings.openingsPath, text, error)) {
    error = "cannot read " + settings.openingsPath + ": " + error;
    return false;
  }
  if (readOpenings(text, openings, error, settings.chess960)) return true;
  error =
      (settings.openingsPath.empty() ? "built-in openings" : settings.openingsPath) + ": " + error;
  return false;
}

// A fixed shuffle for a given seed, the same on every machine.
void shuffleOpenings(std::vector<Opening>& openings, uint64_t seed) {
  // The generator is written out because the standard library's shuffle may give different orders
  // in different implementations. Unsigned 64-bit arithmetic wraps in a defined way, so a seed
  // repeats exactly.
  uint64_t state = seed;
  auto next = [&state]() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // A Fisher-Yates shuffle from the back: with three openings, entry 2 swaps with one of 0 to 2,
  // then entry 1 with one of 0 to 1. Lists of no or one entry skip the loop, so the modulus is
  // never 0.
  for (size_t i = openings.size(); i > 1; --i) std::swap(openings[i - 1], openings[next() % i]);
}

std::string limitText(const MoveLimit& limit) {
  switch (limit.kind) {
    case LimitKind::Depth:
      return "depth " + std::to_string(limit.amount);
    case LimitKind::Nodes:
      return std::to_string(limit.amount) + " nodes a move";
    case LimitKind::MoveTime:
      return std::to_string(limit.amount) + " ms a move";
    default:
      return pgnTimeControl(limit);
  }
}

const char* openingsSource(const MatchSettings& settings) {
  // Each non-empty text starts with a space because the caller prints it directly after the word
  // "openings".
  if (!settings.openingsPath.empty()) return settings.chess960 ? " (Chess960)" : "";
  return settings.chess960 ? " (the Chess960 start positions)" : " (built in)";
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

std::string sprtText(const MatchSettings& settings, const MatchScore& score) {
  const SprtBounds bounds = sprtBounds(settings.alpha, settings.beta);
  char text[96];
  // Rounded first, so that a value just below zero does not read "-0.00".
  const double llr = std::round(sprtLlr(score, settings.elo0, settings.elo1) * 100) / 100 + 0.0;
  // Rounding -0.003 to two places gives negative zero, and adding 0.0 to that gives plain zero,
  // which prints as "0.00".
  std::snprintf(text, sizeof text, "LLR %.2f [%.2f, %.2f]", llr, bounds.lower, bounds.upper);
  return text;
}

// Counts a finished game, prints its line, writes it to the PGN file and asks
// the SPRT. Called under the progress lock.
void recordGame(const MatchSettings& settings, MatchProgress& progress, const GameRecord& record,
                int index, int whiteEngine) {
  const int engineOf[2] = {whiteEngine, 1 - whiteEngine};
  const std::string& result = record.verdict.result;
  const int firstColour = whiteEngine == 0 ? White : Black;
  if (result == "1/2-1/2")
    ++progress.score.draws;
  else if ((result == "1-0") == (firstColour == White))
    ++progress.score.wins;
  else
    ++progress.score.losses;
  if (record.fault != Fault::None)
    ++progress.faults[engineOf[record.faultySide]][int(record.fault)];
  for (int side : {White, Black}) {
    progress.overruns[engineOf[side]] += record.overruns[side];
    progress.worstOverrunMs[engineOf[side]] =
        std::max(progress.worstOverrunMs[engineOf[side]], record.worstOverrunMs[side]);
  }
  ++progress.finished;

  const std::string& white = settings.engines[engineOf[White]].name;
  const std::string& black = settings.engines[engineOf[Black]].name;
  std::string line =
      "game " + std::to_string(index + 1) + "/" + std::to_string(settings.games) + ": " + white +
      " - " + black + " " + result + " (" + record.verdict.reason + "); " +
      settings.engines[0].name + " W/D/L " + std::to_string(progress.score.wins) + "/" +
      std::to_string(progress.score.draws) + "/" + std::to_string(progress.score.losses);
  if (settings.sprt) line += ", " + sprtText(settings, progress.score);
  std::printf("%s\n", line.c_str());

  if (progress.pgn.file) {
    const PgnHeader header{
        "vell-tool match", today(), index + 1, white, black, pgnTimeControl(settings.limit)};
    writeOutput(progress.pgn, gameToPgn(record, header));
  }
  // What could not be written is lost: the match plays no more games for it.
  if (progress.pgn.error || !protocolLogWritten()) progress.stop = true;

  if (settings.sprt && progress.decision == SprtDecision::Continue) {
    progress.decision = sprtDecision(sprtLlr(progress.score, settings.elo0, settings.elo1),
                                     sprtBounds(settings.alpha, settings.beta));
    if (progress.decision != SprtDecision::Continue) {
      const bool h1 = progress.decision == SprtDecision::AcceptH1;
      std::printf("SPRT accepts H%d (Elo %s %g) after %d games; the games in progress finish\n",
                  h1 ? 1 : 0, h1 ? ">=" : "<=", h1 ? settings.elo1 : settings.elo0,
                  progress.finished);
      progress.stop = true;
    }
  }
  std::fflush(stdout);
}

// One game thread: its own process of each engine, kept from game to game.
void playGames(const MatchSettings& settings, const std::vector<Opening>& openings,
               MatchProgress& progress) {
  const GameRules rules{settings.limit, settings.chess960, settings.toleranceMs, settings.graceMs,
                        settings.maxPlies};
  // Players are indexed by engine, not colour, and point into settings, which must therefore
  // outlive the thread.
  Player players[2] = {{&settings.engines[0], {}}, {&settings.engines[1], {}}};
  for (;;) {
    int index;
    {
      // Testing the limits and taking the index under one lock keeps two threads from getting the
      // same game and the total from passing settings.games. The lock is released before the game,
      // or only one could run at a time.
      std::lock_guard<std::mutex> guard(progress.lock);
      if (progress.stop || interrupted || progress.handedOut >= settings.games) break;
      index = progress.handedOut++;
    }
    // Game pairs: each opening once with each engine as White.
    const Opening& opening = openings[size_t(index / 2) % openings.size()];
    // Games 0 and 1 share opening 0 with colours swapped, and games 2 and 3 share opening 1. With
    // three openings, game 6 starts again at opening 0.
    const int whiteEngine = index % 2;
    const GameRecord record =
        playGame(players[whiteEngine], players[1 - whiteEngine], opening, rules);
    // A dropped game leaves before recordGame, so it touches neither the score nor the PGN file.
    if (record.interrupted) break;
    std::lock_guard<std::mutex> guard(progress.lock);
    recordGame(settings, progress, record, index, whiteEngine);
  }
  // Each way out of the loop is a break, so both engines are told to quit however the thread ends.
  for (Player& player : players) quitEngine(player.process);
}

std::string eloNumber(double elo) {
  // An Elo difference has no finite value at a score of 0% or 100%, so these cases are spelled
  // out.
  if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", elo);
  return text;
}

void printSummary(const MatchSettings& settings, const MatchProgress& progress) {
  // No lock is taken, so the game threads must have been joined before this runs. The count
  // printed below comes from the score rather than settings.games, since the SPRT or an interrupt
  // can end a match early.
  const MatchScore& score = progress.score;
  const EloEstimate elo = eloEstimate(score);
  std::printf("\n%s vs %s: %d games (%s)%s\n", settings.engines[0].name.c_str(),
              settings.engines[1].name.c_str(), gamesOf(score), limitText(settings.limit).c_str(),
              interrupted ? ", interrupted" : "");
  std::printf("  %s: W/D/L %d/%d/%d, score %.1f%%, Elo %s [%s, %s] (95%%)\n",
              settings.engines[0].name.c_str(), score.wins, score.draws, score.losses,
              100.0 * scoreFraction(score), eloNumber(elo.elo).c_str(),
              eloNumber(elo.lower).c_str(), eloNumber(elo.upper).c_str());
  if (settings.sprt) {
    const char* decision = progress.decision == SprtDecision::AcceptH1   ? "H1 accepted"
                           : progress.decision == SprtDecision::AcceptH0 ? "H0 accepted"
                                                                         : "no decision";
    std::printf("  SPRT elo0 %g, elo1 %g, alpha %g, beta %g: %s, %s\n", settings.elo0,
                settings.elo1, settings.alpha, settings.beta, sprtText(settings, score).c_str(),
                decision);
  }
  // The starting width is the length of "faults", the heading of the name column.
  size_t width = 6;
  for (const EngineSetup& engine : settings.engines) width = std::max(width, engine.name.size());
  // A column per kind of fault, each as wide as its name and at least 6.
  std::printf("  %-*s", int(width), "faults");
  for (int kind = 1; kind < FaultKinds; ++kind) std::printf(" %6s", faultName(Fault(kind)));
  std::printf("\n");
  for (int e = 0; e < 2; ++e) {
    std::printf("  %-*s", int(width), settings.engines[e].name.c_str());
    // The heading's %6s grows with a longer name, so the width of the count has to follow: a fault
    // name of 12 letters makes a column of 12. The kinds start at 1 in both loops to stay in line.
    for (int kind = 1; kind < FaultKinds; ++kind)
      std::printf(" %*d", int(std::max<size_t>(6, std::strlen(faultName(Fault(kind))))),
                  progress.faults[e][kind]);
    std::printf("\n");
  }
  // Depth and node limits set no time to overrun, so they get no such line.
  if (settings.limit.kind == LimitKind::Clock || settings.limit.kind == LimitKind::MoveTime) {
    std::printf("  moves over time within the %lld ms tolerance:",
                static_cast<long long>(settings.toleranceMs));
    for (int e = 0; e < 2; ++e) {
      std::printf("%s %s %d", e ? "," : "", settings.engines[e].name.c_str(), progress.overruns[e]);
      if (progress.overruns[e])
        std::printf(" (worst %lld ms)", static_cast<long long>(progress.worstOverrunMs[e]));
    }
    std::printf("\n");
  }
}

bool anyFault(const MatchProgress& progress) {
  for (const auto& counts : progress.faults)
    for (int count : counts)
      if (count) return true;
  return false;
}

int usage(const std::string& error) {
  // An empty error, as --help passes, prints the usage text alone.
  if (!error.empty()) std::fprintf(stderr, "vell-tool match: %s\n", error.c_str());
  std::fputs(matchUsage(), stderr);
  return 2;
}

int failure(const std::string& error) {
  std::fprintf(stderr, "vell-tool match: %s\n", error.c_str());
  return 2;
}

}  // namespace

int matchCommand(int argc, char** argv) {
  MatchSettings settings;
  std::string error;
  if (argc == 0 || std::string(argv[0]) == "--help") return usage("");
  if (!parseMatchArguments(argc, argv, settings, error)) return usage(error);

  std::vector<Opening> openings;
  if (!loadOpenings(settings, openings, error)) return failure(error);
  if (settings.seed) shuffleOpenings(openings, settings.seed);
  // Chess960 is an option of each engine, checked and sent as the others are.
  if (settings.chess960)
    for (EngineSetup& engine : settings.engines)
      engine.options.emplace_back("UCI_Chess960", "true");

  signal(SIGPIPE, SIG_IGN);
  for (EngineSetup& engine : settings.engines)
    if (!checkEngine(engine, error)) return failure(error);
  if (settings.engines[0].name == settings.engines[1].name) {
    settings.engines[0].name += " (1)";
    settings.engines[1].name += " (2)";
  }

  const int cores = std::max(1u, std::thread::hardware_concurrency());
  int threads = std::min(settings.concurrency, settings.games);
  if (threads > cores) {
    std::printf("concurrency %d lowered to the %d cores\n", threads, cores);
    threads = cores;
  }

  MatchProgress progress;
  if (!settings.pgnPath.empty() &&
      !openOutput(progress.pgn, settings.pgnPath, error, Replace::AsWritten))
    return failure(error);
  if (!settings.logPath.empty() && !openProtocolLog(settings.logPath, error)) {
    abandonOutput(progress.pgn);
    return failure(error);
  }

  std::printf("%s vs %s: %d games (%s), %zu openings%s, %d at a time\n",
              settings.engines[0].name.c_str(), settings.engines[1].name.c_str(), settings.games,
              limitText(settings.limit).c_str(), openings.size(), openingsSource(settings),
              threads);
  std::fflush(stdout);

  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::vector<std::thread> games;
  for (int t = 0; t < threads; ++t)
    games.emplace_back(playGames, std::cref(settings), std::cref(openings), std::ref(progress));
  for (std::thread& game : games) game.join();
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);

  printSummary(settings, progress);
  // Every write is checked, the last ones when the files close.
  Output out;
  openOutput(out, "", error);
  const std::string files[] = {
      finishOutput(progress.pgn, error) ? "" : error,
      closeProtocolLog(error) ? "" : error,
      finishOutput(out, error) ? "" : error,
  };
  bool lost = false;
  for (const std::string& message : files) {
    if (message.empty()) continue;
    failure(message);
    lost = true;
  }
  if (lost) return 2;
  if (interrupted) return InterruptedExit;
  return anyFault(progress) ? 1 : 0;
}
