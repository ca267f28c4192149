// The reviewed game as PGN: its tags (the seven required ones first), a comment
// that sums up each side, and each analysed move with its evaluation, its mark
// and, for a mistake or a blunder, the better line as a variation, next to the
// player's own NAGs, comments and variations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/pgn/export.h"
#include "tools/review/reason.h"
#include "tools/review/writers.h"

namespace {

constexpr const char* RequiredTags[] = {"Event", "Site",  "Date",  "Round",
                                        "White", "Black", "Result"};

bool hasTag(const ReviewGame& game, const char* name) {
  for (const PgnTag& tag : game.tags)
    if (tag.name == name) return true;
  return false;
}

std::string tagOr(const ReviewGame& game, const char* name, const char* otherwise) {
  for (const PgnTag& tag : game.tags)
    if (tag.name == name) return tag.value;
  return otherwise;
}

bool isRequired(const std::string& name) {
  for (const char* required : RequiredTags)
    if (name == required) return true;
  return false;
}

// The seven required tags in their order (Result as the game ends), then the
// game's others as they came, with SetUp before a FEN that lacked it, the
// book's ECO code and name of the opening unless the game gives them, and Vell
// as the annotator unless one is named.
std::string header(const ReviewGame& game) {
  std::string text;
  for (const char* name : RequiredTags) {
    const bool result = std::strcmp(name, "Result") == 0;
    const char* unknown = std::strcmp(name, "Date") == 0 ? "????.??.??" : "?";
    text += pgnTag(name, result ? game.result : tagOr(game, name, unknown));
  }
  for (const PgnTag& tag : game.tags) {
    if (isRequired(tag.name)) continue;
    if (tag.name == "FEN" && !hasTag(game, "SetUp")) text += pgnTag("SetUp", "1");
    text += pgnTag(tag.name, tag.value);
  }
  if (game.opening && !hasTag(game, "ECO")) text += pgnTag("ECO", game.opening->eco);
  if (game.opening && !hasTag(game, "Opening")) text += pgnTag("Opening", game.opening->name);
  if (!hasTag(game, "Annotator")) text += pgnTag("Annotator", "Vell");
  return text + "\n";
}

std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string sideText(const char* name, const SideSummary& side) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, ", average centipawn loss %.0f, accuracy %.0f%%",
                side.averageCentipawnLoss, side.accuracy);
  return std::string(name) + ": " + counted(side.inaccuracies, "inaccuracy", "inaccuracies") +
         ", " + counted(side.mistakes, "mistake", "mistakes") + ", " +
         counted(side.blunders, "blunder", "blunders") + numbers;
}

std::string summaryText(const ReviewGame& game, const Annotation& annotation) {
  std::string text = "Reviewed by Vell.";
  if (game.opening) text += " Opening: " + game.opening->eco + " " + game.opening->name + ".";
  text += " " + sideText("White", annotation.sides[White]) + ". " +
          sideText("Black", annotation.sides[Black]) + ".";
  if (annotation.moves.size() < game.moves.size())
    text += " " + std::to_string(annotation.moves.size()) + " of " +
            std::to_string(game.moves.size()) + " moves reviewed.";
  return text;
}

std::string capitalised(const char* word) {
  std::string text = word;
  if (!text.empty()) text[0] = char(text[0] - 'a' + 'A');
  return text;
}

// The comment after move k: its evaluation (none after a mate on the board),
// "Book move." or its mark and the better move, then the game's own comment.
std::string moveComment(const ReviewGame& game, const std::vector<PositionRecord>& records,
                        const Annotation& annotation, size_t k) {
  std::string comment;
  auto append = [&comment](const std::string& part) {
    if (part.empty()) return;
    if (!comment.empty()) comment += ' ';
    comment += part;
  };
  if (k <= annotation.moves.size()) {
    const int score = records[k].score;
    if (!(isMateScore(score) && mateMoves(score) == 0)) append("[%eval " + evalText(score) + "]");
    const MoveReview& move = annotation.moves[k - 1];
    if (move.book) append("Book move.");
    if (move.mark != Mark::None) {
      append(capitalised(markName(move.mark)) + ".");
      if (!move.better.empty()) append(move.better + " was best.");
      append(move.reason.text);
    }
    append(move.goodText);
  }
  append(game.comments[k]);
  return comment;
}

// The better line as a variation of move k: "(12... Nxd4 13. Qxd4 ...)".
void addBetterLine(MovetextWriter& movetext, const ReviewGame& game, size_t k,
                   const std::vector<std::string>& line) {
  std::vector<std::string> words = {"("};
  for (size_t j = 0; j < line.size(); ++j) {
    const int ply = int(game.firstSide) + int(k - 1 + j);
    words.push_back(numberedMove(game.firstMoveNumber + ply / 2, Colour(ply % 2), j == 0, line[j]));
  }
  words.push_back(")");
  movetext.addVariation(words);
}

// The entry of move k in one of the game's per-move lists, empty when it has none.
template <typename T>
T entryOf(const std::vector<T>& entries, size_t k) {
  return k < entries.size() ? entries[k] : T{};
}

}  // namespace

std::string annotatedPgn(const ReviewGame& game, const std::vector<PositionRecord>& records,
                         const Annotation& annotation) {
  MovetextWriter movetext;
  // One comment before the first move: some readers take no second one there.
  const std::string& opening = game.comments[0];
  movetext.addComment(summaryText(game, annotation) + (opening.empty() ? "" : " " + opening));
  bool numbered = true;  // the next Black move needs its number
  for (size_t k = 1; k <= game.moves.size(); ++k) {
    const int ply = int(game.firstSide) + int(k - 1);
    movetext.add(
        numberedMove(game.firstMoveNumber + ply / 2, Colour(ply % 2), numbered, game.san[k - 1]));
    numbered = false;
    // The player's NAGs, then the review's mark unless the player gave the same.
    const std::vector<int> nags = entryOf(game.nags, k);
    for (int nag : nags) movetext.add("$" + std::to_string(nag));
    const Mark mark = k <= annotation.moves.size() ? annotation.moves[k - 1].mark : Mark::None;
    const GoodMove good =
        k <= annotation.moves.size() ? annotation.moves[k - 1].good : GoodMove::None;
    const int nag = mark != Mark::None ? markNag(mark) : goodNag(good);
    if (nag != 0 && std::find(nags.begin(), nags.end(), nag) == nags.end())
      movetext.add("$" + std::to_string(nag));
    const std::string comment = moveComment(game, records, annotation, k);
    if (!comment.empty()) {
      movetext.addComment(comment);
      numbered = true;
    }
    // The review's better line, then the player's variations.
    if ((mark == Mark::Mistake || mark == Mark::Blunder) &&
        !annotation.moves[k - 1].betterLine.empty()) {
      addBetterLine(movetext, game, k, annotation.moves[k - 1].betterLine);
      numbered = true;
    }
    for (const PgnVariation& variation : entryOf(game.variations, k)) {
      movetext.addVariation(variation);
      numbered = true;
    }
  }
  movetext.add(game.result);
  return header(game) + movetext.text + "\n\n";
}
