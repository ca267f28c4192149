// Choosing the reason for a marked move from its two lines, and its sentence:
// a mate allowed or missed comes first, then material lost (through a tactic
// where the board shows one), a win the opponent's mistake left, material
// missed, and last what the best move does.
#include "tools/review/reason.h"

#include <algorithm>
#include <cstdlib>

#include "search/wdl.h"
#include "tools/review/lineplay.h"
#include "tools/review/reasonwords.h"

namespace {

// The least material a reason names: a pawn.
constexpr int MaterialStep = 100;
// The most moves of a mating line a reason quotes.
constexpr size_t MateQuotePlies = 7;
// The mover's winning chances after the best move that make a win to miss.
constexpr double WinChancesOfAWin = 0.5;

bool isMatedScore(int score) { return isMateScore(score) && score < 0; }
bool isMatingScore(int score) { return isMateScore(score) && score > 0; }

// "Allows mate in 3: 24... Qxh2+ 25. Kf1 Qh1#." from the mating line's first
// steps, or "…, starting 24... Qxh2+ ..." when the quote stops short of the mate.
std::string mateSentence(const char* opening, int mateIn, const PlayedLine& line, size_t from) {
  const size_t plies = std::min(size_t(2 * mateIn - 1), MateQuotePlies);
  const std::string quoted = quoteSteps(line, from, from + plies);
  std::string text = std::string(opening) + " mate in " + std::to_string(mateIn);
  if (quoted.empty()) return text + ".";
  return text + (quoted.back() == '#' ? ": " : ", starting ") + quoted + ".";
}

Reason mateReason(ReasonKind kind, int mateIn, const PlayedLine& line, size_t from) {
  const char* opening = kind == ReasonKind::AllowsMate ? "Allows" : "Missed";
  const std::string move = line.steps.size() > from ? numberedStep(line.steps[from]) : "";
  return {kind, TacticKind::None, mateIn, "", "", move, mateSentence(opening, mateIn, line, from)};
}

// The material the line after the move played loses, named by the piece that
// goes and the move that takes it, or through the tactic that wins it.
Reason lossReason(const Position& before, const PlayedLine& played, const LineMaterial& material) {
  const MaterialPhrase phrase = materialPhrase(material.lost, material.won, Article::OnSquare);
  const MaterialGain& top = phrase.top;
  if (top.step < 1) return {};
  const LineStep& capture = played.steps[size_t(top.step)];
  const std::string square = squareName(top.square);
  if (top.promotion)
    return {ReasonKind::LosesMaterial,
            TacticKind::None,
            0,
            pieceName(top.type),
            square,
            numberedStep(capture),
            "Lets a pawn promote: " + quoteSteps(played, 1, size_t(top.step) + 1) + "."};
  const Tactic tactic = findTactic(before, played, top);
  if (tactic.kind != TacticKind::None)
    return {ReasonKind::Tactic,
            tactic.kind,
            0,
            phrase.piece,
            squareName(tactic.struck),
            numberedStep(played.steps[1]),
            tacticSentence(tactic, played.steps[1], capture)};
  // One piece taken by the reply is "to" that move; else the line up to the last gain.
  int last = top.step;
  for (const MaterialGain& gain : material.lost) last = std::max(last, gain.step);
  const std::string how =
      last == 1 ? " to " + numberedStep(capture) : ": " + quoteSteps(played, 1, size_t(last) + 1);
  return {ReasonKind::LosesMaterial,
          TacticKind::None,
          0,
          phrase.piece,
          square,
          numberedStep(capture),
          "Loses " + phrase.words + how + "."};
}

// The win that the opponent's mistake left and the best move keeps: the
// material its line wins, or else the winning game.
Reason missedWinReason(const PlayedLine& best, const LineMaterial& material) {
  const std::string move = numberedStep(best.steps[0]);
  if (material.balance >= MaterialStep) {
    const MaterialPhrase phrase = materialPhrase(material.won, material.lost, Article::Definite);
    if (phrase.top.step >= 0)
      return {ReasonKind::MissedWin,
              TacticKind::None,
              0,
              phrase.piece,
              squareName(phrase.top.square),
              move,
              "Missed the win: " + move + " wins " + phrase.words + "."};
  }
  return {ReasonKind::MissedWin,
          TacticKind::None,
          0,
          "",
          "",
          move,
          "Missed the win: " + move + " keeps a winning game."};
}

Reason missedMaterialReason(const PlayedLine& best, const LineMaterial& material) {
  const MaterialPhrase phrase = materialPhrase(material.won, material.lost, Article::Indefinite);
  if (phrase.top.step < 0) return {};
  const std::string move = numberedStep(best.steps[0]);
  return {ReasonKind::MissesMaterial,
          TacticKind::None,
          0,
          phrase.piece,
          squareName(phrase.top.square),
          move,
          "Missed " + move + ", winning " + phrase.words + "."};
}

// "0.85": a difference of centipawns in pawns.
std::string pawns(int centipawns) {
  const std::string hundredths = std::to_string(centipawns % 100);
  return std::to_string(centipawns / 100) + "." + (hundredths.size() < 2 ? "0" : "") + hundredths;
}

Reason positionalReason(const Position& before, const PlayedLine& best, int margin) {
  const LineStep* next = best.steps.size() > 1 ? &best.steps[1] : nullptr;
  const std::string does = moveDoes(before, best.steps[0], next);
  const std::string move = numberedStep(best.steps[0]);
  const std::string by = "better by " + pawns(std::max(0, margin));
  return {ReasonKind::Positional,
          TacticKind::None,
          0,
          "",
          "",
          move,
          move + (does.empty() ? " is " + by : " " + does + ", " + by) + "."};
}

Reason concreteReason(const Position& before, const MoveLines& lines, const PlayedLine& played,
                      const PlayedLine& best) {
  if (isMatedScore(lines.played.score) && !isMatedScore(lines.best.score))
    return mateReason(ReasonKind::AllowsMate, std::abs(mateMoves(lines.played.score)), played, 1);
  if (isMatingScore(lines.best.score) && !isMatingScore(lines.played.score))
    return mateReason(ReasonKind::MissesMate, mateMoves(lines.best.score), best, 0);

  const LineMaterial playedMaterial = readMaterial(played, Reading::Most);
  const LineMaterial bestMaterial = readMaterial(best, Reading::Least);
  const bool forgoes = bestMaterial.balance - playedMaterial.balance >= MaterialStep;
  if (forgoes && -playedMaterial.balance >= std::max(MaterialStep, bestMaterial.balance)) {
    const Reason loss = lossReason(before, played, playedMaterial);
    if (loss.kind != ReasonKind::None) return loss;
  }
  const int gone = materialGone(before);
  if (lines.previousMark >= Mark::Mistake &&
      winningChances(lines.best.score, gone) >= WinChancesOfAWin)
    return missedWinReason(best, bestMaterial);
  if (forgoes && bestMaterial.balance >= MaterialStep)
    return missedMaterialReason(best, bestMaterial);
  return {};
}

}  // namespace

Reason explainMove(const Position& before, const MoveLines& lines) {
  if (lines.mark == Mark::None || lines.best.moves.empty() || lines.played.moves.empty()) return {};
  const PlayedLine played = playLine(before, lines.moveNumber, lines.played.moves);
  const PlayedLine best = playLine(before, lines.moveNumber, lines.best.moves);
  if (played.steps.empty() || best.steps.empty()) return {};
  const Reason reason = concreteReason(before, lines, played, best);
  if (reason.kind != ReasonKind::None || lines.mark == Mark::Inaccuracy) return reason;
  if (isMateScore(lines.best.score) || isMateScore(lines.played.score)) return {};
  return positionalReason(before, best, lines.best.score - lines.played.score);
}

const char* reasonName(ReasonKind kind) {
  switch (kind) {
    case ReasonKind::AllowsMate:
      return "allowsMate";
    case ReasonKind::MissesMate:
      return "missesMate";
    case ReasonKind::LosesMaterial:
      return "losesMaterial";
    case ReasonKind::MissesMaterial:
      return "missesMaterial";
    case ReasonKind::Tactic:
      return "tactic";
    case ReasonKind::MissedWin:
      return "missedWin";
    case ReasonKind::Positional:
      return "positional";
    default:
      return "";
  }
}

const char* tacticName(TacticKind kind) {
  switch (kind) {
    case TacticKind::Fork:
      return "fork";
    case TacticKind::Pin:
      return "pin";
    case TacticKind::DiscoveredAttack:
      return "discoveredAttack";
    case TacticKind::Undefended:
      return "undefended";
    default:
      return "";
  }
}

const char* goodName(GoodMove good) {
  switch (good) {
    case GoodMove::Only:
      return "only";
    case GoodMove::Brilliant:
      return "brilliant";
    default:
      return "";
  }
}

int goodNag(GoodMove good) {
  switch (good) {
    case GoodMove::Only:
      return 1;
    case GoodMove::Brilliant:
      return 3;
    default:
      return 0;
  }
}
