// Reading the speed command line.
#include "tools/speed/settings.h"

#include <sstream>

#include "tools/arguments.h"

// A name's position is its index into settings.parts, so the order must agree with the Part
// constants. The same names serve --only and, after "--no-", the options that leave a part out.
const char* const SpeedPartNames[SpeedPartCount] = {"nps",    "perft", "bench",   "32",
                                                    "memory", "web",   "threads", "baseline"};
// These are the names that --depth accepts and the stems of the threads part's labels. The
// position indexes settings.depths and also the engine tables in rounds.cpp and report.cpp, so a
// change of order must be made in all of them.
const char* const DepthEngineNames[DepthEngineCount] = {"vell", "toga2", "ethereal"};

namespace {

constexpr int MaxRounds = 99;
constexpr int MinMovetimeMs = 10;
// Ten minutes for each search.
constexpr int MaxMovetimeMs = 600000;
// The limit for each count in the list, not for their sum.
constexpr int MaxThreads = 256;
constexpr int MaxDepth = 64;

// Empty items in the middle are kept, a trailing comma adds none, and empty text gives an empty
// list: "1,,2" yields "1", "" and "2", while "1,2," yields "1" and "2".
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) items.push_back(item);
  return items;
}

// The parser is given just the upper limit, so the lower one is tested afterwards. By then value
// may already hold the number that was refused; callers must not use it after false.
bool readNumber(const std::string& text, int min, int max, int& value) {
  return parseDepthArgument(text.c_str(), max, value) && value >= min;
}

// The index into settings.parts, or -1 for an unknown name. Test for -1 before indexing.
int partIndex(const std::string& name) {
  for (int part = 0; part < SpeedPartCount; ++part)
    if (name == SpeedPartNames[part]) return part;
  return -1;
}

// "1,2,4": thread counts.
bool readThreads(const std::string& text, std::vector<int>& threads) {
  // The given list replaces the defaults, and a later --threads replaces an earlier one.
  threads.clear();
  for (const std::string& item : splitList(text)) {
    int count = 0;
    if (!readNumber(item, 1, MaxThreads, count)) return false;
    threads.push_back(count);
  }
  // The threads report takes the first count as its base, so an empty list is refused.
  return !threads.empty();
}

// "12" for every engine, "vell=14,toga2=12" for some; the two mix.
bool readDepths(const std::string& text, int (&depths)[DepthEngineCount]) {
  // Items apply from left to right, so a bare number also overwrites the named depths before it:
  // "12,vell=14" gives vell 14 and the others 12, but "vell=14,12" gives 12 to all three.
  const std::vector<std::string> items = splitList(text);
  for (const std::string& item : items) {
    const size_t equals = item.find('=');
    int depth = 0;
    // Without "=" the whole item is the number. In "toga2=12" the sign is at index 5, and the
    // number starts at 6.
    if (!readNumber(item.substr(equals == std::string::npos ? 0 : equals + 1), 1, MaxDepth, depth))
      return false;
    if (equals == std::string::npos) {
      for (int& d : depths) d = depth;
      continue;
    }
    int engine = 0;
    // Compares everything before "=" with the full name, so a shortened name such as "vel" matches
    // no engine.
    while (engine < DepthEngineCount && item.compare(0, equals, DepthEngineNames[engine]) != 0)
      ++engine;
    if (engine == DepthEngineCount) return false;
    depths[engine] = depth;
  }
  return !items.empty();
}

// Keep this list in step with readValueOption. Its last branch takes whatever is left as --only,
// so an option added here without a branch of its own would be read as a list of parts.
constexpr const char* ValueOptions[] = {"--rounds",      "--movetime", "--perft-depth",
                                        "--positions",   "--threads",  "--depth",
                                        "--build",       "--baseline", "--web-build",
                                        "--only"};

bool isValueOption(const std::string& option) {
  for (const char* known : ValueOptions)
    if (option == known) return true;
  return false;
}

// Reads a value option's value; false with error set for a bad one.
bool readValueOption(const std::string& option, const std::string& value, SpeedSettings& settings,
                     std::string& only, std::string& error) {
  // Stays true for the folders and --only, whose text is stored unchecked here; part names are
  // looked up later by chooseParts.
  bool ok = true;
  if (option == "--rounds")
    ok = readNumber(value, 1, MaxRounds, settings.rounds);
  else if (option == "--movetime")
    ok = readNumber(value, MinMovetimeMs, MaxMovetimeMs, settings.movetimeMs);
  else if (option == "--perft-depth")
    ok = readNumber(value, 1, MaxSpeedPerftDepth, settings.perftDepth);
  else if (option == "--positions")
    ok = readNumber(value, 1, SpeedPositionCount, settings.positions);
  else if (option == "--threads")
    ok = readThreads(value, settings.threads);
  else if (option == "--depth")
    ok = readDepths(value, settings.depths);
  else if (option == "--build")
    settings.buildDir = value;
  else if (option == "--baseline")
    settings.baselineDir = value;
  else if (option == "--web-build")
    settings.webDir = value;
  else
    only = value;
  // An empty value is refused for the text options too. An empty baselineDir or only means that
  // the option was not given, so accepting one would silently ignore it.
  if (!ok || value.empty()) error = "bad value for " + option + ": " + value;
  return ok && !value.empty();
}

// --only picks the parts; the baseline is measured by default once it is given.
bool chooseParts(const std::string& only, const std::vector<std::string>& dropped,
                 SpeedSettings& settings, std::string& error) {
  if (!only.empty()) {
    // --only starts from nothing and not from the defaults. A baseline folder alone then does not
    // bring in the baseline part; it has to be listed.
    for (bool& part : settings.parts) part = false;
    for (const std::string& name : splitList(only)) {
      const int part = partIndex(name);
      if (part < 0) {
        error = "no part named " + name;
        return false;
      }
      settings.parts[part] = true;
    }
  } else {
    settings.parts[PartBaseline] = !settings.baselineDir.empty();
  }
  // Dropped parts come after --only and win over it: "--only nps,perft --no-perft" measures nps
  // alone.
  for (const std::string& name : dropped) {
    // "windows" is not a part but a switch for the Windows builds, so it must be caught before the
    // lookup, which would reject it.
    if (name == "windows") {
      settings.withWindows = false;
      continue;
    }
    const int part = partIndex(name);
    if (part < 0) {
      error = "unknown option --no-" + name;
      return false;
    }
    settings.parts[part] = false;
    // Clearing the part stops its own tables; this second switch also keeps the 32-bit builds out
    // of the baseline comparison.
    if (part == Part32) settings.with32 = false;
  }
  // Checked last, on the final choice, so "--only baseline --no-baseline" does not ask for a
  // folder.
  if (settings.parts[PartBaseline] && settings.baselineDir.empty()) {
    error = "the baseline part needs --baseline DIR";
    return false;
  }
  return true;
}

}  // namespace

// Reading starts at argv[0], so the caller passes the arguments after the program and command
// names. On false, error says why, and settings may be partly changed.
bool parseSpeedArguments(int argc, char** argv, SpeedSettings& settings, std::string& error) {
  std::string only;
  std::vector<std::string> dropped;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    // Help ends the reading at once, with chooseParts not run, so the caller must look at
    // settings.help before using the rest. A bad option ahead of it is still reported first.
    if (option == "--help" || option == "-h") {
      settings.help = true;
      return true;
    }
    // Kept for the end, because an --only further along the line would otherwise switch the part
    // on again. "--no-32" is stored as "32".
    if (option.compare(0, 5, "--no-") == 0) {
      dropped.push_back(option.substr(5));
      continue;
    }
    if (!isValueOption(option)) {
      error = "unknown option " + option;
      return false;
    }
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like, even when it starts with
    // dashes.
    if (!readValueOption(option, argv[++i], settings, only, error)) return false;
  }
  return chooseParts(only, dropped, settings, error);
}

// The limits and defaults are written out in this text, so a change to them elsewhere must be
// repeated here. The pieces form one string literal, which the caller must not free.
const char* speedUsage() {
  return "usage: vell-tool speed [--build DIR] [--baseline DIR] [--web-build DIR]\n"
         "                       [--rounds N] [--movetime MS] [--perft-depth D] [--positions N]\n"
         "                       [--threads LIST] [--depth LIST] [--only PARTS] [--no-PART]\n"
         "Measures Vell's speed in rounds that alternate the programs compared, and prints\n"
         "each round's figures and the medians as Markdown tables.\n"
         "  --build DIR      the release build to measure (default: this vell-tool's folder)\n"
         "  --baseline DIR   another build to compare with, engine by engine, at one thread\n"
         "  --web-build DIR  the WebAssembly build (default: build-web/ in the sources)\n"
         "  --rounds N       rounds (default 3)\n"
         "  --movetime MS    move time of the nps searches (default 2000)\n"
         "  --perft-depth D  depth of the perft from the start position, 1 to 8 (default 6)\n"
         "  --positions N    search only the first N of the 8 speed positions\n"
         "  --threads LIST   thread counts of the threads and memory parts (default 1,2,4)\n"
         "  --depth LIST     depths of the time-to-depth searches: D for every engine, or\n"
         "                   vell=D,toga2=D,ethereal=D (default vell=14,toga2=13,ethereal=16)\n"
         "  --only PARTS     measure only these parts, separated by commas\n"
         "  --no-PART        leave a part out; --no-32 leaves the 32-bit builds out of the\n"
         "                   baseline too, --no-windows leaves out the Windows builds\n"
         "Parts: nps (vell-w64 against toga2), perft (vell-tool against stockfish, each\n"
         "timed inside its process), bench,\n"
         "32 (the 32-bit builds), memory, web (the WebAssembly build under node), threads\n"
         "(Vell, toga2 and ethereal at each thread count), baseline (with --baseline).\n"
         "The peers come with `bash scripts/setup.sh speed`. Exit status: 0 when every\n"
         "figure was measured, 1 when a program failed during the run, 2 for a bad\n"
         "command line or a program that is missing.\n";
}
