// vell-tool: developer commands built on the engine's own code.
#include <cstdio>
#include <cstring>

#include "tools/commands.h"
#include "uci/startup.h"

namespace {

struct ToolCommand {
  const char* name;
  // Gets only the arguments after the command name, so argv[0] is the first real argument; its
  // result becomes the exit status.
  int (*run)(int, char**);
};

// Names are matched exactly, case included. The usage text below is written by hand, so a new
// entry here needs its own line there.
constexpr ToolCommand ToolCommands[] = {
    {"perft", perftCommand},       {"divide", divideCommand}, {"eval", evalCommand},
    {"pgncheck", pgncheckCommand}, {"bench", benchCommand},   {"match", matchCommand},
    {"review", reviewCommand},
    {"speed", speedCommand},
    {"wdl", wdlCommand},
};

int usage() {
  std::fprintf(
      stderr,
      "usage: vell-tool perft <FEN|startpos> <depth>\n"
      "       vell-tool divide <FEN|startpos> <depth>\n"
      "       vell-tool eval <FEN|startpos>\n"
      "       vell-tool pgncheck <file.pgn | ->\n"
      "       vell-tool bench [depth [threads]]\n"
      "       vell-tool match --engine cmd=COMMAND ... --engine cmd=COMMAND ... [options]\n"
      "                       (vell-tool match --help lists the options)\n"
      "       vell-tool review [--movetime MS | --depth N | --nodes N] [--jobs N] [-o FILE]\n"
      "                        <file.pgn | ->   (vell-tool review --help lists the options)\n"
      "       vell-tool speed [options]   (vell-tool speed --help lists them)\n"
      "       vell-tool wdl [--player NAME] [--by none|material|move] <games.pgn>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The loop reads argv[1], so a run without a command has to leave here.
  if (argc < 2) return usage();
  for (const ToolCommand& c : ToolCommands) {
    if (std::strcmp(argv[1], c.name) == 0) {
      initialiseTables();
      // For "vell-tool perft startpos 5" argc is 4, and perftCommand receives argc 2 with
      // "startpos" and "5".
      return c.run(argc - 2, argv + 2);
    }
  }
  return usage();
}
