// Reading fitting samples from match games: the games are replayed to know the
// material before each move, and only the player's own scored moves are kept.
#include "tools/wdl/samples.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "search/wdl.h"
#include "tools/pgn/pgn.h"

namespace {

enum class ScoreKind { None, Mate, Centipawns };

// Scores past this many centipawns are no engine's evaluation.
constexpr int MaxScore = 100000;

// The score at the start of a match comment: "+0.31/12 0.84s" is 31, "-M3/9 ..."
// a mate; anything else (a book move has no comment, "+nan", "+1e308") none.
// Only plain decimals read: a sign, digits and at most one point.
ScoreKind readScore(const std::string& comment, int& score) {
  if (comment.size() < 2 || (comment[0] != '+' && comment[0] != '-')) return ScoreKind::None;
  if (comment[1] == 'M') return ScoreKind::Mate;
  size_t end = 1;
  bool digits = false, point = false;
  for (; end < comment.size(); ++end) {
    const char c = comment[end];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else {
      break;
    }
  }
  if (!digits || (end < comment.size() && comment[end] != '/' && comment[end] != ' '))
    return ScoreKind::None;
  const double centipawns = std::strtod(comment.substr(0, end).c_str(), nullptr) * 100.0;
  if (!(std::fabs(centipawns) <= MaxScore)) return ScoreKind::None;
  score = int(std::lround(centipawns));
  return ScoreKind::Centipawns;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The result for White, or false for an unfinished game.
bool whiteOutcome(const std::string& result, Outcome& outcome) {
  if (result == "1-0")
    outcome = Outcome::Win;
  else if (result == "0-1")
    outcome = Outcome::Loss;
  else if (result == "1/2-1/2")
    outcome = Outcome::Draw;
  else
    return false;
  return true;
}

Outcome forSide(Outcome white, Colour side) {
  return side == White ? white : Outcome(2 - int(white));
}

void readGame(const PgnGame& game, int number, const std::string& player,
              std::vector<WdlSample>& samples, SampleCounts& counts) {
  const bool plays[2] = {startsWith(tagValue(game, "White"), player),
                         startsWith(tagValue(game, "Black"), player)};
  Outcome white;
  if (!plays[White] && !plays[Black]) return;
  auto state = std::make_unique<GameState>();
  if (!game.syntaxError.empty() || !whiteOutcome(game.result, white) ||
      !startRecordedGame(game, *state)) {
    ++counts.unfinished;
    return;
  }
  std::vector<WdlSample> found;
  const int firstMove = fullMoveNumber(tagValue(game, "FEN"));
  const int firstSide = int(state->pos.sideToMove);
  for (size_t k = 0; k < game.moves.size(); ++k) {
    const SanReading move = readSan(state->pos, game.moves[k]);
    if (move.status != SanStatus::Matched && move.status != SanStatus::NonStandard) {
      ++counts.unfinished;
      return;
    }
    const Colour side = Colour(state->pos.sideToMove);
    int score = 0;
    const ScoreKind kind = plays[side] ? readScore(game.comments[k + 1], score) : ScoreKind::None;
    if (plays[side] && kind == ScoreKind::None) ++counts.unscored;
    if (kind == ScoreKind::Mate) ++counts.mates;
    if (kind == ScoreKind::Centipawns)
      found.push_back({score, materialGone(state->pos), firstMove + int(k + firstSide) / 2,
                       forSide(white, side), number});
    playMove(*state, move.move);
  }
  ++counts.gamesUsed;
  samples.insert(samples.end(), found.begin(), found.end());
}

}  // namespace

std::vector<WdlSample> readSamples(const std::string& pgn, const std::string& player,
                                   SampleCounts& counts) {
  std::vector<WdlSample> samples;
  const std::vector<PgnGame> games = readPgn(pgn);
  for (size_t i = 0; i < games.size(); ++i) {
    ++counts.games;
    readGame(games[i], int(i) + 1, player, samples, counts);
  }
  return samples;
}
