// Reading the match command line.
#include "tools/match/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a whole decimal integer within min..max.
bool readInteger(const char* text, int64_t min, int64_t max, int64_t& value) {
  // Without this test an empty text would pass as 0, since strtoll would leave end on the
  // terminator.
  if (*text == '\0') return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number. Text after the digits, as in "10x", is caught by *end, and value is written only
  // on success.
  errno = 0;
  const long long read = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || read < min || read > max) return false;
  value = read;
  return true;
}

// Reads a whole number with an optional fraction ("10", "0.1"), finite and >= 0.
bool readDecimal(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan" and returns infinity on overflow, all of which isfinite
  // refuses. Unlike readInteger, this has already changed value when it fails.
  return *end == '\0' && std::isfinite(value) && value >= 0;
}

// Rounding matters because decimal fractions are inexact in binary: 1.005 * 1000 comes out just
// below 1005, and a plain cast would give 1004.
int64_t secondsToMs(double seconds) { return std::llround(seconds * 1000.0); }

// "BASE" or "BASE+INC", both in seconds.
bool readTimeControl(const std::string& text, MoveLimit& limit) {
  // Without a '+', substr(0, npos) is the whole text and the increment stays 0. "10+0.1" gives
  // 10000 and 100 ms, while "10+" fails on its empty second part.
  const size_t plus = text.find('+');
  double base = 0, inc = 0;
  if (!readDecimal(text.substr(0, plus), base)) return false;
  if (plus != std::string::npos && !readDecimal(text.substr(plus + 1), inc)) return false;
  limit = {LimitKind::Clock, secondsToMs(base), secondsToMs(inc), 0};
  // The test is on the rounded base, so "0.0004" is refused like "0", and so is "0+1" despite its
  // increment.
  return limit.baseMs > 0;
}

// One "key=value" word of an --engine group.
bool readEngineWord(const std::string& word, EngineSetup& engine, std::string& error) {
  const size_t equals = word.find('=');
  if (equals == std::string::npos) {
    error = "engine setting without '=': " + word;
    return false;
  }
  // Only the first '=' splits the word, so a value may hold more of them, as in "cmd=engine
  // --hash=64".
  const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
  if (key == "cmd") {
    engine.command = value;
  } else if (key == "name") {
    engine.name = value;
  } else if (key.compare(0, 7, "option.") == 0 && key.size() > 7) {
    // "option.Hash=64" is stored as "Hash" and "64". A bare "option." has no name left and falls
    // through to the error below.
    engine.options.emplace_back(key.substr(7), value);
  } else {
    error = "unknown engine setting: " + key;
    return false;
  }
  return true;
}

// Any word starting with "--" ends an engine's group, so an engine's own such arguments have to
// stay inside its quoted cmd= word.
bool isOption(const char* word) { return std::strncmp(word, "--", 2) == 0; }

}  // namespace

bool parseMatchArguments(int argc, char** argv, MatchSettings& settings, std::string& error) {
  int engines = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--engine") {
      // engines is both the count and the next index, so this must be tested before the array of
      // two is indexed.
      if (engines == 2) {
        error = "more than two engines";
        return false;
      }
      EngineSetup& engine = settings.engines[engines++];
      // The loop stops with i on the last word it used, and the outer ++i then moves on to the
      // next option.
      for (; i + 1 < argc && !isOption(argv[i + 1]); ++i)
        if (!readEngineWord(argv[i + 1], engine, error)) return false;
      // Tested only after the whole group, so cmd= may stand anywhere among its words.
      if (engine.command.empty()) {
        error = "an engine needs cmd=COMMAND";
        return false;
      }
      continue;
    }
    // Every other option takes values; see that they are there.
    const int values = option == "--sprt" ? 2 : 1;
    // Past this point argv[i + 1] exists, and argv[i + 2] as well for --sprt.
    if (i + values >= argc) {
      error = option + " needs a value";
      return false;
    }
    const char* value = argv[i + 1];
    int64_t number = 0;
    // The branches only record whether the value was good, and one message after them covers all.
    // Some settings are assigned even when it was not, so they must not be used after a false
    // return.
    bool ok = true;
    if (option == "--games") {
      ok = readInteger(value, 1, 1000000, number);
      settings.games = int(number);
    } else if (option == "--tc") {
      ok = readTimeControl(value, settings.limit);
    } else if (option == "--depth" || option == "--nodes" || option == "--movetime") {
      ok = readInteger(value, 1, option == "--depth" ? 255 : INT64_MAX / 2, number);
      const LimitKind kind = option == "--depth"   ? LimitKind::Depth
                             : option == "--nodes" ? LimitKind::Nodes
                                                   : LimitKind::MoveTime;
      // The whole limit is replaced, as --tc does too, so the last of these four options on the
      // command line wins.
      settings.limit = {kind, 0, 0, number};
    } else if (option == "--openings") {
      settings.openingsPath = value;
    } else if (option == "--variant") {
      ok = std::strcmp(value, "chess960") == 0 || std::strcmp(value, "standard") == 0;
      // "standard" is accepted as well and takes back an earlier chess960.
      settings.chess960 = std::strcmp(value, "chess960") == 0;
    } else if (option == "--concurrency") {
      ok = readInteger(value, 1, 1024, number);
      settings.concurrency = int(number);
    } else if (option == "--pgn") {
      settings.pgnPath = value;
    } else if (option == "--log") {
      settings.logPath = value;
    } else if (option == "--seed") {
      ok = readInteger(value, 0, INT64_MAX, number);
      // The range stops at INT64_MAX, so the conversion to unsigned keeps the number as typed.
      settings.seed = uint64_t(number);
    } else if (option == "--tolerance") {
      ok = readInteger(value, 0, 3600000, settings.toleranceMs);
    } else if (option == "--grace") {
      ok = readInteger(value, 0, 3600000, settings.graceMs);
    } else if (option == "--max-plies") {
      ok = readInteger(value, 1, 100000, number);
      settings.maxPlies = int(number);
    } else if (option == "--sprt") {
      // Elo bounds may be negative, so readDecimal does not fit here. An empty word leaves its end
      // pointer on the terminator and needs the separate *value tests. The strict comparison
      // refuses equal bounds and also NaN.
      settings.sprt = true;
      char* end0 = nullptr;
      char* end1 = nullptr;
      settings.elo0 = std::strtod(value, &end0);
      settings.elo1 = std::strtod(argv[i + 2], &end1);
      ok =
          *value && *argv[i + 2] && *end0 == '\0' && *end1 == '\0' && settings.elo0 < settings.elo1;
    } else if (option == "--alpha" || option == "--beta") {
      // The reference lets one branch serve both options. Zero is excluded because the bounds of
      // Wald's test are logarithms of ratios of these probabilities, and staying below 0.5 keeps
      // the lower bound under the upper one.
      double& probability = option == "--alpha" ? settings.alpha : settings.beta;
      ok = readDecimal(value, probability) && probability > 0 && probability < 0.5;
    } else {
      error = "unknown option " + option;
      return false;
    }
    if (!ok) {
      error = "bad value for " + option;
      return false;
    }
    // This skips the values, and the loop's ++i skips the option itself.
    i += values;
  }
  // Counted at the end because the --engine groups may stand anywhere among the other options.
  if (engines != 2) {
    error = "a match needs two engines (--engine cmd=...)";
    return false;
  }
  return true;
}

const char* matchUsage() {
  // Defaults and exit statuses are typed into this text by hand, so a change to either in the code
  // needs the same change here. The result is a string literal, which the caller must not free.
  return "usage: vell-tool match --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE...]\n"
         "                       --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE...]\n"
         "                       [--games N] [--tc BASE+INC | --depth N | --nodes N | --movetime "
         "MS]\n"
         "                       [--variant chess960] [--openings FILE] [--concurrency N]\n"
         "                       [--pgn FILE] [--seed N]\n"
         "                       [--sprt ELO0 ELO1 [--alpha A] [--beta B]]\n"
         "                       [--tolerance MS] [--grace MS] [--max-plies N] [--log FILE]\n"
         "Plays games between two UCI engines, each opening once with each engine as\n"
         "White, and reports the result from the first engine's point of view.\n"
         "  cmd=COMMAND      the engine's program and arguments, split at spaces (quote the\n"
         "                   whole word: \"cmd=/usr/games/toga2 -x\"); found on PATH too\n"
         "  name=NAME        its name in the games (default: the engine's own id name)\n"
         "  option.NAME=V    sent as \"setoption name NAME value V\" once started\n"
         "  --games N        games to play (default 10)\n"
         "  --tc BASE+INC    clock per side in seconds, with increment (default 10+0.1)\n"
         "  --depth N, --nodes N, --movetime MS   a fixed limit per move instead\n"
         "  --variant chess960  play from the 960 Chess960 start positions, each with both\n"
         "                   colours; both engines get UCI_Chess960 (and must declare it)\n"
         "  --openings FILE  one opening a line: SAN moves or a FEN (default: the built-in\n"
         "                   list); --seed N shuffles their order (default 1, 0: file order)\n"
         "  --concurrency N  games at a time (default 2; never more than the cores)\n"
         "  --pgn FILE       write the games there as they finish\n"
         "  --sprt ELO0 ELO1 stop once the SPRT accepts one of the two (alpha, beta 0.05)\n"
         "  --tolerance MS   how far below zero a clock may run without a loss (default 10)\n"
         "  --grace MS       how long past its time an engine may stay silent before it\n"
         "                   counts as hung and is killed (default 5000)\n"
         "  --max-plies N    adjudicate a draw at this game length (default 1000)\n"
         "  --log FILE       write every protocol line to and from the engines there\n"
         "Exit status: 0 when the match ran without faults, 1 when an engine lost a game\n"
         "by a fault (time, illegal move, crash, hang), 2 for a bad command line or an\n"
         "engine that cannot be started, 130 when Ctrl-C stopped it (the games in progress\n"
         "are dropped; the summary shows the finished ones).\n";
}
