// Finding the programs of a speed run, and saying how to get a missing one.
#include "tools/speed/programs.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Turns the settings of a speed run into ready commands and gathers what is lacking into one error
// text. findSpeedPrograms first settles the build folder, on which the CMake cache values and most
// paths rest, and gives up at once if it is no folder. Otherwise it goes on through peers, web and
// baseline, so that one attempt names all the gaps it finds. The 32-bit launchers are settled
// before the baseline, whose commands are built with them. Results collect in SpeedPrograms and
// gaps in a Missing, both handed from step to step by reference.
constexpr const char* PeerHint = "bash scripts/setup.sh speed installs it";

// The three builds that differ only in word size and population count, and the
// folder of the Windows cross build that makes each one's .exe.
struct EngineBuild {
  const char* name;
  // Relative to the build folder, and shared by both 32-bit builds: vell-w32-pop is looked for as
  // windows-i686/vell-w32-pop.exe.
  const char* windowsFolder;
};
constexpr EngineBuild EngineBuilds[] = {
    {"vell-w64", "windows-x86_64"}, {"vell-w32", "windows-i686"}, {"vell-w32-pop", "windows-i686"}};

// Goes by the name alone: "vell-w32-pop" and "vell-tool-w32" are 32-bit, "vell-w64" and
// "vell-tool" are not. A new 32-bit build needs "w32" in its name, or it gets no launcher.
bool is32Bit(const std::string& name) { return name.find("w32") != std::string::npos; }

// The test for a regular file matters because a folder usually passes the X_OK check as well.
bool isProgram(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// For files that another program loads, such as scripts for node or an .exe for Wine, which need
// no execute permission.
bool isFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// realpath fails on a path that does not exist; the path then stays as given, so that the error
// message can name it.
std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// The folder of this vell-tool: a build folder holds the engines beside it.
std::string ownFolder() {
  char path[PATH_MAX];
  // readlink does not end the text with a zero byte, hence the string is built from the length n.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string self(path, size_t(n));
  return self.substr(0, self.rfind('/'));
}

// The first match in PATH order, or empty. Empty PATH entries, which a shell takes as the current
// folder, are skipped.
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && isProgram(folder + "/" + program)) return folder + "/" + program;
  return "";
}

// A program of a Debian package, as the package lists it; Debian puts games in
// /usr/games, which is not on every PATH.
std::string packageProgram(const std::string& package, const std::string& program) {
  // The package name becomes part of a shell command, so pass only fixed names, as findPeers does.
  // For a package that is not installed the list is empty and the fallbacks below decide.
  FILE* list = popen(("dpkg -L " + package + " 2>/dev/null").c_str(), "r");
  std::string found;
  if (list) {
    char line[PATH_MAX];
    while (std::fgets(line, sizeof line, list)) {
      std::string path(line);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      const size_t slash = path.rfind('/');
      // The first match is kept, but the loop reads on so that dpkg can write its whole list.
      // isProgram rules out folders of the same name, such as /usr/share/doc/toga2.
      if (found.empty() && slash != std::string::npos && path.substr(slash + 1) == program &&
          isProgram(path))
        found = path;
    }
    pclose(list);
  }
  if (found.empty() && isProgram("/usr/games/" + program)) found = "/usr/games/" + program;
  return found.empty() ? onPath(program) : found;
}

// A value of the build's CMake cache ("KEY:TYPE=value"), or empty.
std::string cacheValue(const std::string& buildDir, const std::string& key) {
  // "CMAKE_BUILD_TYPE:STRING=Release" gives "Release". Only the first equals sign splits, so a
  // value may hold more of them. A cache that cannot be read, an absent key and an empty value all
  // give empty.
  std::ifstream cache(buildDir + "/CMakeCache.txt");
  for (std::string line; std::getline(cache, line);) {
    const size_t colon = line.find(':'), equals = line.find('=');
    // The colon's place must equal the key's length, so a longer name that merely begins with the
    // key does not match.
    if (colon != std::string::npos && equals != std::string::npos &&
        line.compare(0, colon, key) == 0 && colon == key.size())
      return line.substr(equals + 1);
  }
  return "";
}

// What the run lacks, a line each with how to get it.
struct Missing {
  // Empty means that nothing is lacking so far; findSpeedPrograms tests this both midway and for
  // its result.
  std::vector<std::string> lines;
  void add(const std::string& what, const std::string& hint) {
    lines.push_back(what + ": " + hint);
  }
  void requireProgram(const std::string& path, const std::string& hint) {
    if (!isProgram(path)) add("no program " + path, hint);
  }
  // The engines' commands are split at spaces, so their folders can have none.
  void requireNoSpace(const std::string& folder) {
    if (folder.find(' ') != std::string::npos)
      add(folder, "programs in a folder with a space in its path cannot be started");
  }
};

std::string buildHint(const std::string& option) {
  return "give the release build folder with " + option +
         " DIR (bash scripts/speed.sh builds build/)";
}

void findPeers(const SpeedSettings& settings, SpeedPrograms& programs, Missing& missing) {
  const bool* parts = settings.parts;
  struct Peer {
    bool needed;
    const char* package;
    const char* program;
    // A reference into SpeedPrograms, so the loop below fills the right field directly. A peer
    // that no chosen part needs is not looked up, and its path stays as it was.
    std::string& path;
  };
  const Peer peers[] = {
      {parts[PartNps] || parts[Part32] || parts[PartThreads], "toga2", "toga2", programs.toga2},
      {parts[PartPerft] || parts[Part32], "stockfish", "stockfish", programs.stockfish},
      {parts[PartThreads], "ethereal-chess", "ethereal-chess", programs.ethereal}};
  for (const Peer& peer : peers) {
    if (!peer.needed) continue;
    peer.path = packageProgram(peer.package, peer.program);
    if (peer.path.empty()) missing.add(std::string(peer.package) + " is not installed", PeerHint);
  }
}

// The 32-bit programs run directly where they can, else under qemu-i386; their
// references then run under qemu-x86_64, so that both pay the emulation.
void findLaunchers(SpeedPrograms& programs, bool references, Missing& missing) {
  // Actually starts the engine, so vell-w32 must be there: a missing file would look like a
  // machine that cannot run 32-bit programs. When it answers, both launchers stay as they are.
  if (engineRuns(programs.buildDir + "/vell-w32")) return;
  const std::string qemu = onPath("qemu-i386");
  const std::string qemu64 = onPath("qemu-x86_64");
  const std::string hint =
      "32-bit programs do not run here; bash scripts/setup.sh test installs it";
  if (qemu.empty()) missing.add("qemu-i386 is missing", hint);
  // Only the 32-bit part has references; a baseline pair runs both its sides under the same
  // launcher and does without this one.
  if (references && qemu64.empty()) missing.add("qemu-x86_64 is missing", hint);
  // The space at the end lets callers put the launcher straight before a path.
  programs.launcher32 = qemu.empty() ? "" : qemu + " ";
  programs.referenceLauncher = qemu64.empty() ? "" : qemu64 + " ";
}

void findWeb(const SpeedSettings& settings, SpeedPrograms& programs, Missing& missing) {
  const std::string node = onPath("node");
  if (node.empty()) missing.add("node is missing", "bash scripts/setup.sh web installs it");
  const std::string webDir =
      absolute(settings.webDir.empty() ? programs.sourceDir + "/build-web" : settings.webDir);
  missing.requireNoSpace(webDir);
  missing.requireNoSpace(programs.sourceDir);
  const std::string hint = "bash scripts/web.sh build makes it, or give it with --web-build DIR";
  const std::string adapter = programs.sourceDir + "/web/node/uci.cjs";
  // With no source folder the adapter's path would start at the root, /web/node/uci.cjs, so the
  // empty case is tested by itself.
  if (programs.sourceDir.empty() || !isFile(adapter))
    missing.add("no web/node/uci.cjs: the build folder's CMake cache names no Vell sources",
                buildHint("--build"));
  for (const char* file : {"vell.js", "vell-tool.js"})
    if (!isFile(webDir + "/" + file)) missing.add("no " + webDir + "/" + file, hint);
  // Built even when something above is lacking; the entry in missing then makes findSpeedPrograms
  // return false, so the command is not to be used.
  programs.webEngine = node + " " + adapter + " " + webDir + "/vell.js";
  programs.webTool = node + " " + webDir + "/vell-tool.js";
}

// Every build that both folders have, as a pair of engines; a Windows build runs
// under Wine through the launcher that its build's Wine tests use.
void findBaseline(const SpeedSettings& settings, SpeedPrograms& programs, Missing& missing) {
  const std::string before = programs.baselineDir = absolute(settings.baselineDir);
  missing.requireNoSpace(before);
  // Only vell-w64 is demanded of the baseline folder. The other builds are compared where both
  // folders have them.
  if (!isProgram(before + "/vell-w64"))
    missing.add("no " + before + "/vell-w64", buildHint("--baseline"));
  bool windows = false;
  for (const EngineBuild& build : EngineBuilds) {
    const std::string name = build.name;
    // This skips the Windows form of a 32-bit build too, so withWindows alone brings in only
    // vell-w64.exe.
    if (is32Bit(name) && !settings.with32) continue;
    const std::string launcher = is32Bit(name) ? programs.launcher32 : "";
    const bool now = isProgram(programs.buildDir + "/" + name),
               then = isProgram(before + "/" + name);
    // In both folders: a pair. In one: listed as not compared. In neither: passed over without a
    // word. Both sides carry the same label, so only their place in the pair tells them apart.
    if (now && then)
      programs.baseline.push_back({{name, launcher + programs.buildDir + "/" + name, "Threads"},
                                   {name, launcher + before + "/" + name, "Threads"}});
    else if (now || then)
      programs.notCompared.push_back(name);
    if (!settings.withWindows) continue;
    const std::string wine = "/wine-engines/direct/" + name;
    const std::string exe = "/" + std::string(build.windowsFolder) + "/" + name + ".exe";
    // Both files are needed: the launcher under wine-engines/direct and the .exe from the cross
    // build.
    const bool windowsNow = isProgram(programs.buildDir + wine) && isFile(programs.buildDir + exe);
    const bool windowsThen = isProgram(before + wine) && isFile(before + exe);
    if (windowsNow && windowsThen)
      programs.baseline.push_back({{name + ".exe", programs.buildDir + wine, "Threads"},
                                   {name + ".exe", before + wine, "Threads"}});
    else if (windowsNow || windowsThen)
      programs.notCompared.push_back(name + ".exe");
    // Stays false unless some Windows pair was made, so that Wine is not demanded for builds that
    // will not be run.
    windows = windows || (windowsNow && windowsThen);
  }
  if (settings.parts[PartBench] && isProgram(programs.buildDir + "/vell-tool") &&
      isProgram(before + "/vell-tool"))
    programs.baselineTool = before + "/vell-tool";
  if (windows && onPath("wine").empty())
    missing.add("wine is missing", "bash scripts/setup.sh release installs it");
}

bool anyBaseline32(const SpeedSettings& settings, const SpeedPrograms& programs) {
  // Decides whether a baseline run needs the launchers. The folder is resolved from the settings
  // because programs.baselineDir is not filled until findBaseline runs.
  if (!settings.parts[PartBaseline] || !settings.with32) return false;
  return isProgram(programs.buildDir + "/vell-w32") &&
         isProgram(absolute(settings.baselineDir) + "/vell-w32");
}

}  // namespace

// Call it after findSpeedPrograms, which fills in the folder and the launcher. Under emulation
// "vell-w32" becomes the path of qemu-i386, a space and the program's path, while "vell-w64" gets
// its path alone.
std::string buildProgram(const SpeedPrograms& programs, const std::string& name) {
  return (is32Bit(name) ? programs.launcher32 : "") + programs.buildDir + "/" + name;
}

bool findSpeedPrograms(const SpeedSettings& settings, SpeedPrograms& programs, std::string& error) {
  const bool* parts = settings.parts;
  Missing missing;
  // Without a folder in the settings, the build is the one that this vell-tool lies in.
  programs.buildDir = absolute(settings.buildDir.empty() ? ownFolder() : settings.buildDir);
  programs.sourceDir = cacheValue(programs.buildDir, "CMAKE_HOME_DIRECTORY");
  programs.buildType = cacheValue(programs.buildDir, "CMAKE_BUILD_TYPE");
  programs.lto = cacheValue(programs.buildDir, "VELL_LTO");
  programs.pgo = cacheValue(programs.buildDir, "VELL_PGO");
  if (!isFolder(programs.buildDir)) {
    error = "no build folder " + programs.buildDir + ": " + buildHint("--build");
    return false;
  }
  missing.requireNoSpace(programs.buildDir);
  std::vector<std::string> needed = {"vell-w64"};
  if (parts[PartPerft] || parts[PartBench] || parts[PartWeb]) needed.push_back("vell-tool");
  if (parts[Part32])
    needed.insert(needed.end(), {"vell-w32", "vell-w32-pop", "vell-tool-w32", "vell-tool-w32-pop"});
  for (const std::string& name : needed)
    missing.requireProgram(programs.buildDir + "/" + name, buildHint("--build"));
  // Probed only while nothing is missing, because findLaunchers would take an absent vell-w32 for
  // one that cannot run here and ask for qemu. It must stay ahead of findBaseline, which copies
  // launcher32 into its commands.
  if (missing.lines.empty() && (parts[Part32] || anyBaseline32(settings, programs)))
    findLaunchers(programs, parts[Part32], missing);
  findPeers(settings, programs, missing);
  if (parts[PartWeb]) findWeb(settings, programs, missing);
  if (parts[PartBaseline]) findBaseline(settings, programs, missing);
  // Appends, one line per gap, to whatever error already holds, so the caller should pass it
  // empty.
  for (const std::string& line : missing.lines) error += (error.empty() ? "" : "\n") + line;
  return missing.lines.empty();
}
