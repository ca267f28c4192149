// The brilliant move: a best move that gives up material by exchange and, in
// its own line, wins it back or more, or mates.
#include "board/see.h"
#include "tools/review/lineplay.h"
#include "tools/review/reason.h"

namespace {

// The least a sacrifice gives up by the static exchange: a minor piece for a
// pawn, or the exchange.
constexpr int SacrificeLeast = 200;
// The most moves of the line the words quote.
constexpr size_t BrilliantQuotePlies = 8;

// The first step that takes one of the side's pieces, or the line's length.
size_t firstTaken(const PlayedLine& line) {
  for (size_t i = 0; i < line.steps.size(); ++i)
    if (line.steps[i].mover != line.side && line.steps[i].taken != NoPiece) return i;
  return line.steps.size();
}

// The first step after which the side has its material back.
size_t regained(const PlayedLine& line, size_t from) {
  for (size_t end = from + 1; end <= line.steps.size(); ++end)
    if (materialOf(line, end).balance >= 0) return end;
  return line.steps.size();
}

}  // namespace

std::string brilliantText(const Position& before, int moveNumber, const SearchLine& line) {
  if (line.moves.empty() || see(before, line.moves.front()) > -SacrificeLeast) return "";
  const PlayedLine played = playLine(before, moveNumber, line.moves);
  const size_t taken = firstTaken(played);
  const LineMaterial material = readMaterial(played, Reading::Least);
  const bool mates = isMateScore(line.score) && line.score > 0;
  if (taken == played.steps.size() || material.lowest > -SacrificeLeast ||
      (!mates && material.balance < 0))
    return "";
  const LineStep& take = played.steps[taken];
  const std::string given = std::string("gives up the ") + pieceName(typeOf(take.taken)) + " on " +
                            squareName(take.takenOn);
  if (mates)
    return "Brilliant: " + given + " and mates in " + std::to_string(mateMoves(line.score)) + ".";
  // Material taken back with the very next move was traded, not given up.
  const size_t back = regained(played, taken);
  if (back <= taken + 2) return "";
  const std::string quoted =
      back - 1 <= BrilliantQuotePlies ? ": " + quoteSteps(played, 1, back) : "";
  return "Brilliant: " + given + " and wins " + (material.balance > 0 ? "back more" : "it back") +
         quoted + ".";
}
