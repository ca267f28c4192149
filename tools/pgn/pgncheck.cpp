// vell-tool pgncheck: replays every game of a PGN file with the engine's own
// move generator and prints, per game, the players, the result, the number of
// plies and how the game ended, or the first problem found.
#include <cstdio>
#include <string>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/pgn/pgn.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vell-tool pgncheck <file.pgn>\n");
  return 2;
}

}  // namespace

int pgncheckCommand(int argc, char** argv) {
  if (argc != 1) return usage();
  std::string text;
  if (!readTextFile(argv[0], text)) {
    std::fprintf(stderr, "vell-tool pgncheck: cannot read %s\n", argv[0]);
    return 2;
  }

  const std::vector<PgnGame> games = readPgn(text);
  int bad = 0;
  for (size_t i = 0; i < games.size(); ++i) {
    const PgnGame& game = games[i];
    const GameReplay replay = replayGame(game);
    const std::string outcome = replay.ok ? gameEndName(replay.end) : "ERROR: " + replay.error;
    std::printf("game %zu: %s - %s, %s, %d plies, %s {%s}\n", i + 1,
                tagValue(game, "White").c_str(), tagValue(game, "Black").c_str(),
                game.result.empty() ? "?" : game.result.c_str(), replay.plies, outcome.c_str(),
                game.finalComment.c_str());
    if (!replay.ok) ++bad;
  }
  std::printf("%zu games, %d with errors\n", games.size(), bad);
  return games.empty() || bad ? 1 : 0;
}
