// Recognising the verdicts that analysers write into a game's comments, and
// leaving them, with the NAGs and variations that go with them, out of the game.
#include "tools/review/otherverdicts.h"

#include <algorithm>
#include <cctype>

namespace {

// The sentences that open an analyser's verdict.
constexpr const char* VerdictWords[] = {
    "Inaccuracy.",
    "Mistake.",
    "Blunder.",
    "Checkmate is now unavoidable.",
    "Lost forced checkmate sequence.",
    "Not the best checkmate sequence.",
};
constexpr const char* BetterSuffix = " was best.";
constexpr int AnalysersNags[] = {2, 4, 6};

bool startsWith(const std::string& text, size_t at, const std::string& part) {
  return text.compare(at, part.size(), part) == 0;
}

// The length of the verdict sentence at text[at], or 0.
size_t verdictAt(const std::string& text, size_t at) {
  for (const char* words : VerdictWords)
    if (startsWith(text, at, words)) return std::string(words).size();
  return 0;
}

// The length of "(a → b) " at text[at], an evaluation's change, or 0.
size_t changeAt(const std::string& text, size_t at) {
  if (at >= text.size() || text[at] != '(') return 0;
  const size_t close = text.find(')', at);
  if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ' ') return 0;
  const std::string inside = text.substr(at, close - at);
  const bool arrow =
      inside.find("\u2192") != std::string::npos || inside.find("->") != std::string::npos;
  return arrow ? close + 2 - at : 0;
}

bool isMoveCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '#' || c == '=' ||
         c == '-';
}

// At text[at], " Nb3 was best.": the move's length, or 0. The move is where
// its first character stands, at + 1.
size_t betterMoveAt(const std::string& text, size_t at) {
  if (at >= text.size() || text[at] != ' ') return 0;
  size_t end = at + 1;
  while (end < text.size() && isMoveCharacter(text[end])) ++end;
  if (end == at + 1 || !startsWith(text, end, BetterSuffix)) return 0;
  return end - at - 1;
}

struct Verdict {
  size_t start, end;   // the span of the comment it takes, end past its last character
  std::string better;  // the move it names as better, or empty
};

// The first verdict in comment from from on; start == npos when none.
Verdict findVerdict(const std::string& comment, size_t from) {
  for (size_t at = from; at < comment.size(); ++at) {
    if (at > 0 && comment[at - 1] != ' ') continue;
    const size_t change = changeAt(comment, at);
    const size_t words = verdictAt(comment, at + change);
    if (words == 0) continue;
    size_t end = at + change + words;
    const size_t better = betterMoveAt(comment, end);
    if (change == 0 && better == 0) continue;  // a word of the player's own
    Verdict verdict{at, end, ""};
    if (better) {
      verdict.better = comment.substr(end + 1, better);
      verdict.end = end + 1 + better + std::string(BetterSuffix).size();
    }
    return verdict;
  }
  return {std::string::npos, 0, ""};
}

// The comment without the span, blanks around it squeezed to one.
std::string without(const std::string& comment, size_t start, size_t end) {
  std::string head = comment.substr(0, start);
  std::string tail = comment.substr(end);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  while (!tail.empty() && tail.front() == ' ') tail.erase(0, 1);
  return head + (head.empty() || tail.empty() ? "" : " ") + tail;
}

// The first move of a variation's words, without a move number before it.
std::string firstMove(const PgnVariation& variation) {
  for (const std::string& word : variation) {
    size_t at = 0;
    while (at < word.size() &&
           (std::isdigit(static_cast<unsigned char>(word[at])) || word[at] == '.'))
      ++at;
    if (word == "(" || at == word.size()) continue;
    return word.substr(at);
  }
  return "";
}

bool sameMove(const std::string& a, const std::string& b) {
  auto bare = [](std::string move) {
    while (!move.empty() && (move.back() == '+' || move.back() == '#')) move.pop_back();
    return move;
  };
  return !a.empty() && bare(a) == bare(b);
}

void dropVerdictsOfMove(ReviewGame& game, size_t k) {
  std::string& comment = game.comments[k];
  std::vector<std::string> betters;
  bool found = false;
  for (Verdict verdict = findVerdict(comment, 0); verdict.start != std::string::npos;
       verdict = findVerdict(comment, verdict.start)) {
    found = true;
    if (!verdict.better.empty()) betters.push_back(verdict.better);
    comment = without(comment, verdict.start, verdict.end);
  }
  if (!found || k == 0) return;
  std::vector<int>& nags = game.nags[k];
  nags.erase(std::remove_if(nags.begin(), nags.end(),
                            [](int nag) {
                              return std::find(std::begin(AnalysersNags), std::end(AnalysersNags),
                                               nag) != std::end(AnalysersNags);
                            }),
             nags.end());
  std::vector<PgnVariation>& variations = game.variations[k];
  for (const std::string& better : betters) {
    const auto line =
        std::find_if(variations.begin(), variations.end(),
                     [&](const PgnVariation& v) { return sameMove(firstMove(v), better); });
    if (line != variations.end()) variations.erase(line);
  }
}

}  // namespace

void dropOtherVerdicts(ReviewGame& game) {
  for (size_t k = 0; k < game.comments.size(); ++k) dropVerdictsOfMove(game, k);
}
