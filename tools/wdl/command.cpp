// vell-tool wdl: fits the win/draw/loss model to match games and shows how well
// it fits. The data are Vell's own moves in the games (the player named), each
// position it searched with the score it gave; moves without a score (opening
// moves) and mate scores are left out, since a mate needs no model. Every such
// position counts with the game's final result for the side to move.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/commands.h"
#include "tools/files.h"
#include "tools/pgn/stream.h"
#include "tools/wdl/fit.h"

namespace {

struct ProgressName {
  const char* name;
  Progress progress;
};

constexpr ProgressName ProgressNames[] = {
    {"none", Progress::None}, {"material", Progress::MaterialGone}, {"move", Progress::MoveNumber}};

int usage() {
  std::fprintf(stderr,
               "usage: vell-tool wdl [--player NAME] [--by none|material|move] <games.pgn>...\n");
  return 2;
}

// The samples of odd or even games: the model is fitted on one half and
// measured on the other, so that its extra numbers cannot merely learn the noise.
std::vector<WdlSample> half(const std::vector<WdlSample>& samples, int parity) {
  std::vector<WdlSample> kept;
  for (const WdlSample& s : samples)
    if (s.game % 2 == parity) kept.push_back(s);
  return kept;
}

void printFits(const std::vector<WdlSample>& samples) {
  std::printf(
      "\n| centre and scale by | log-loss | held out | centre | per p | scale | per p |\n"
      "|---|---|---|---|---|---|---|\n");
  const std::vector<WdlSample> even = half(samples, 0), odd = half(samples, 1);
  for (const ProgressName& p : ProgressNames) {
    const WdlModel model = fitModel(samples, p.progress);
    const double heldOut = meanLogLoss(fitModel(even, p.progress), p.progress, odd);
    std::printf("| %s | %.5f | %.5f | %.1f | %.3f | %.1f | %.3f |\n", p.name,
                meanLogLoss(model, p.progress, samples), heldOut, model.centre, model.centreSlope,
                model.scale, model.scaleSlope);
  }
}

void printBins(const WdlModel& model, Progress progress, const std::vector<WdlSample>& samples) {
  static const std::vector<int> Edges = {-100000, -800, -400, -250, -150, -100, -50, -20,
                                         20,      50,   100,  150,  250,  400,  800, 100000};
  std::printf(
      "\n| score (cp) | positions | observed W/D/L %% | predicted W/D/L %% | observed score | "
      "predicted score |\n|---|---|---|---|---|---|\n");
  for (const ScoreBin& bin : scoreBins(model, progress, samples, Edges)) {
    if (!bin.count) continue;
    char range[32];
    if (bin.low == Edges.front())
      std::snprintf(range, sizeof range, "below %d", bin.high);
    else if (bin.high == Edges.back())
      std::snprintf(range, sizeof range, "%d and above", bin.low);
    else
      std::snprintf(range, sizeof range, "%d to %d", bin.low, bin.high - 1);
    const double* o = bin.observed;
    const double* e = bin.predicted;
    std::printf("| %s | %d | %.1f/%.1f/%.1f | %.1f/%.1f/%.1f | %.3f | %.3f |\n", range, bin.count,
                100 * o[2], 100 * o[1], 100 * o[0], 100 * e[2], 100 * e[1], 100 * e[0],
                o[2] + o[1] / 2, e[2] + e[1] / 2);
  }
}

// Adds the samples of every game of the file at path, read one game at a time,
// numbering the games on from those read before; false, with the message in
// error, when the file cannot be read.
bool readGames(const std::string& path, const std::string& player,
               std::vector<WdlSample>& samples, SampleCounts& counts, std::string& error) {
  FILE* file = openInputFile(path, error);
  if (!file) {
    error = "cannot read " + path + ": " + error;
    return false;
  }
  PgnStream stream;
  stream.file = file;
  std::string text;
  int firstLine = 0;
  PgnRead read;
  while ((read = nextGameText(stream, text, firstLine)) == PgnRead::Game) {
    const int before = counts.games;
    for (WdlSample s : readSamples(text, player, counts)) {
      s.game += before;
      samples.push_back(s);
    }
  }
  closeInputFile(file);
  if (read == PgnRead::TooLong)
    error = path + ", line " + std::to_string(stream.line) + ": a game longer than " +
            std::to_string(MaxGameTextBytes >> 20) + " MB";
  if (read == PgnRead::Failed) error = "cannot read " + path + ": " + systemReason(stream.error);
  return read == PgnRead::End;
}

}  // namespace

int wdlCommand(int argc, char** argv) {
  std::string player = "Vell";
  Progress progress = Progress::MaterialGone;
  std::vector<WdlSample> samples;
  SampleCounts counts;
  int files = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--player") == 0 && i + 1 < argc) {
      player = argv[++i];
    } else if (std::strcmp(argv[i], "--by") == 0 && i + 1 < argc) {
      const char* name = argv[++i];
      const ProgressName* found = nullptr;
      for (const ProgressName& p : ProgressNames)
        if (std::strcmp(p.name, name) == 0) found = &p;
      if (!found) return usage();
      progress = found->progress;
    } else if (argv[i][0] == '-') {
      return usage();
    } else {
      std::string error;
      if (!readGames(argv[i], player, samples, counts, error)) {
        std::fprintf(stderr, "vell-tool wdl: %s\n", error.c_str());
        return 2;
      }
      ++files;
    }
  }
  if (!files) return usage();
  std::printf("games %d, with %s and a result %d, unfinished or unreadable %d\n", counts.games,
              player.c_str(), counts.gamesUsed, counts.unfinished);
  std::printf("positions %zu; left out: %d moves without a score, %d mate scores\n", samples.size(),
              counts.unscored, counts.mates);
  if (samples.empty()) return 1;
  std::vector<int> gone;
  for (const WdlSample& s : samples) gone.push_back(s.materialGone);
  std::nth_element(gone.begin(), gone.begin() + gone.size() / 2, gone.end());
  std::printf("median material gone %d\n", gone[gone.size() / 2]);
  printFits(samples);
  const WdlModel model = fitModel(samples, progress);
  printBins(model, progress, samples);
  std::printf("\nmodel: {%.1f, %.4f, %.1f, %.4f}\n", model.centre, model.centreSlope, model.scale,
              model.scaleSlope);
  return 0;
}
