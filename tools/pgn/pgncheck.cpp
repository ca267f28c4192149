// vell-tool pgncheck: replays every game of a PGN file with the engine's own
// move generator and prints, per game, the players, the result, the number of
// plies and how the game ended, or the first problem found. The file is read one
// game at a time, so its size does not matter.
#include <cstdio>
#include <string>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/pgn/pgn.h"
#include "tools/pgn/stream.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vell-tool pgncheck <file.pgn | ->\n");
  return 2;
}

// The line pgncheck prints for the game, numbered number.
std::string checkLine(const PgnGame& game, int number, bool& ok) {
  const GameReplay replay = replayGame(game);
  ok = replay.ok;
  std::string outcome = replay.ok ? gameEndName(replay.end) : "ERROR: " + replay.error;
  if (replay.ok && !replay.warning.empty()) outcome += "; warning: " + replay.warning;
  return "game " + std::to_string(number) + ": " + excerpt(tagValue(game, "White")) + " - " +
         excerpt(tagValue(game, "Black")) + ", " + (game.result.empty() ? "?" : game.result) +
         ", " + std::to_string(replay.plies) + " plies, " + outcome + " {" +
         excerpt(game.finalComment) + "}\n";
}

int failure(const std::string& message) {
  std::fprintf(stderr, "vell-tool pgncheck: %s\n", message.c_str());
  return 2;
}

}  // namespace

int pgncheckCommand(int argc, char** argv) {
  if (argc != 1) return usage();
  const std::string path = argv[0];
  std::string error;
  FILE* file = openInputFile(path, error);
  if (!file) return failure("cannot read " + path + ": " + error);
  Output out;
  openOutput(out, "", error);

  PgnStream stream;
  stream.file = file;
  int games = 0, bad = 0;
  PgnRead read;
  std::string text;
  int firstLine = 0;
  bool written = true;
  while (written && (read = nextGameText(stream, text, firstLine)) == PgnRead::Game) {
    for (const PgnGame& game : readPgn(text)) {
      bool ok = false;
      written = writeOutput(out, checkLine(game, ++games, ok));
      bad += !ok;
    }
  }
  closeInputFile(file);
  if (written && read == PgnRead::TooLong)
    return failure("game " + std::to_string(games + 1) + ", line " + std::to_string(stream.line) +
                   ": longer than " + std::to_string(MaxGameTextBytes >> 20) + " MB; " + path +
                   " is not read further");
  if (written && read == PgnRead::Failed)
    return failure("cannot read " + path + ": " + systemReason(stream.error));
  if (written) writeOutput(out, std::to_string(games) + " games, " + std::to_string(bad) +
                                    " with errors\n");
  if (!finishOutput(out, error)) return failure(error);
  return games == 0 || bad ? 1 : 0;
}
