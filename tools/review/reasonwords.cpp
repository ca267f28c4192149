// The phrases of the reasons.
#include "tools/review/reasonwords.h"

#include <algorithm>
#include <iterator>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/queries.h"
#include "board/see.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position afterMove;

// Indexed by the count itself, so the entry for one is "a" and a single piece reads "a pawn"
// rather than "one pawn".
const char* const CountWords[] = {"no",   "a",   "two",   "three", "four",
                                  "five", "six", "seven", "eight"};

// The plural is a bare "s" for each count but one: 1 gives "a rook", 2 gives "two rooks".
std::string countedName(int count, const char* name) {
  // This test has to come before the lookup: the table ends at eight, so nine pawns become "9
  // pawns" in digits.
  if (count >= int(std::size(CountWords))) return std::to_string(count) + " " + name + "s";
  return std::string(CountWords[count]) + " " + name + (count == 1 ? "" : "s");
}

// "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

// "the knight on e5", "the knight", "a knight"; "a knight and two pawns" for
// several; "material" for a gain of the open recapture alone.
std::string gainsWords(const std::vector<MaterialGain>& gains, Article article) {
  // Gains of type 0 have no piece to name, so they are set aside first. If nothing else is left,
  // the phrase falls back to "material".
  std::vector<MaterialGain> named;
  for (const MaterialGain& gain : gains)
    if (gain.type != 0) named.push_back(gain);
  if (named.empty()) return gains.empty() ? "" : "material";
  if (named.size() == 1) {
    const std::string name = pieceName(named[0].type);
    if (article == Article::OnSquare) return "the " + name + " on " + squareName(named[0].square);
    // Of pawns there are many: the one the line wins is "a pawn".
    const bool definite = article == Article::Definite && named[0].type != Pawn;
    return (definite ? "the " : "a ") + name;
  }
  std::vector<std::string> parts;
  // Only neighbours are counted together, so the grouping relies on the order of the gains. Names
  // are compared rather than types because light and dark bishops are separate types: one of each
  // makes "two bishops".
  for (size_t i = 0; i < named.size();) {
    size_t j = i;
    while (j < named.size() && pieceName(named[j].type) == std::string(pieceName(named[i].type)))
      ++j;
    parts.push_back(countedName(int(j - i), pieceName(named[i].type)));
    i = j;
  }
  return joined(parts);
}

// Works on a copy, so the caller's list stays whole. The index must be that of an existing gain.
std::vector<MaterialGain> without(const std::vector<MaterialGain>& gains, size_t index) {
  std::vector<MaterialGain> rest = gains;
  rest.erase(rest.begin() + long(index));
  return rest;
}

// The least an attacker of colour c on s is worth; a king only where nothing
// defends s.
int cheapestAttacker(const Position& pos, Square s, Colour c) {
  Bitboard attackers = attackersOf(pos, s, c);
  // 1 << 20 is the mark for "no attacker at all". A king counts as 1 << 19: below that mark, so it
  // is still an attacker, but above the value of a piece, so it never passes for a cheaper one.
  int cheapest = 1 << 20;
  while (attackers) {
    const int code = pos.board[popLowest(attackers)];
    cheapest = std::min(cheapest, isKing(code) ? 1 << 19 : pieceValue(typeOf(code)));
  }
  return cheapest;
}

// The piece on s can be won: it is attacked and either undefended or attacked
// by something cheaper.
bool isThreatened(const Position& pos, Square s) {
  const int code = pos.board[s];
  if (code == NoPiece || isKing(code)) return false;
  const Colour us = colourOf(code);
  const int cheapest = cheapestAttacker(pos, s, opposite(us));
  if (cheapest >= 1 << 20) return false;
  const bool defended = attackersOf(pos, s, us) != 0;
  // A knight attacking a defended rook threatens it, while a rook attacking a defended knight does
  // not. Equal values with a defender count as no threat. A king's attack matters only when the
  // piece has no defender.
  return !defended || cheapest < pieceValue(typeOf(code));
}

// A piece of c, other than the one on skip, threatened in before but not after.
Square defendedPiece(const Position& before, const Position& after, Colour c, Square skip) {
  // Only squares that the side holds both before and after the move are compared. The moved piece
  // is left out through skip, since its own rescue is worded separately in moveDoes.
  Bitboard ours = before.pieces[c] & after.pieces[c] & ~bitOf(skip);
  while (ours) {
    const Square s = popLowest(ours);
    // However the threat ends, it counts: a new defender, or a line of attack now blocked.
    if (before.board[s] == after.board[s] && isThreatened(before, s) && !isThreatened(after, s))
      return s;
  }
  return NoSquare;
}

// The most valuable piece of theirs that the piece on s attacks and could win.
Square attackedPiece(const Position& pos, Square s) {
  const int code = pos.board[s];
  Bitboard attacked = pieceAttacks(code, s, occupancy(pos)) & pos.pieces[colourOf(code) ^ 1];
  Square best = NoSquare;
  while (attacked) {
    const Square target = popLowest(attacked);
    const int victim = pos.board[target];
    if (isKing(victim)) continue;
    // Worth winning means dearer than the attacker, or without any defender. A knight attacking a
    // defended rook counts; a rook attacking a defended knight does not.
    const bool wins = pieceValue(typeOf(victim)) > pieceValue(typeOf(code)) ||
                      attackersOf(pos, target, colourOf(victim)) == 0;
    // The strict comparison keeps the first target found when two are worth the same.
    if (wins &&
        (best == NoSquare || pieceValue(typeOf(victim)) > pieceValue(typeOf(pos.board[best]))))
      best = target;
  }
  return best;
}

bool isPassed(const Position& pos, Square s, Colour c) {
  // Gathers the squares in front of the pawn on its own and the neighbouring files, cut off at the
  // board's edge. For a white pawn on e5 these are the d, e and f files from the sixth rank up.
  // Only enemy pawns there matter; a pawn of its own ahead does not.
  Bitboard ahead = 0;
  for (int rank = rankOf(s) + (c == White ? 1 : -1); rank >= 0 && rank < 8;
       rank += (c == White ? 1 : -1))
    for (int file = std::max(0, fileOf(s) - 1); file <= std::min(7, fileOf(s) + 1); ++file)
      ahead |= bitOf(makeSquare(file, rank));
  return !(ahead & pos.pieces[pieceCode(Pawn, opposite(c))]);
}

Bitboard fileBits(Square s) { return FileABits << fileOf(s); }

}  // namespace

MaterialPhrase materialPhrase(const std::vector<MaterialGain>& taken,
                              const std::vector<MaterialGain>& given, Article article) {
  // With nothing taken the phrase stays empty and top.step stays -1, which the callers test to
  // tell that there is no gain to name.
  MaterialPhrase phrase{"", "", {White, 0, 0, NoSquare, -1, false}};
  if (taken.empty()) return phrase;
  // A rook taken for a minor piece is the exchange.
  if (taken[0].type == Rook && !taken[0].promotion) {
    for (size_t i = 0; i < given.size(); ++i) {
      // The minor piece is recognised by its value, which must equal a knight's. Both halves of
      // the exchange then leave their lists, so that only the remainder is added: "the exchange
      // and a pawn", for instance.
      if (given[i].value != pieceValue(Knight) || given[i].type == 0) continue;
      const std::vector<MaterialGain> more = without(taken, 0);
      const std::vector<MaterialGain> back = without(given, i);
      phrase.words = "the exchange";
      if (!more.empty()) phrase.words += " and " + gainsWords(more, Article::Indefinite);
      if (!back.empty()) phrase.words += " for " + gainsWords(back, Article::Indefinite);
      phrase.piece = "exchange";
      phrase.top = taken[0];
      return phrase;
    }
  }
  phrase.words = gainsWords(taken, article);
  if (!given.empty()) phrase.words += " for " + gainsWords(given, Article::Indefinite);
  phrase.top = taken[0];
  // The first gain with a piece type becomes the top one, so that the reason has a piece and a
  // square to name. taken[0] stands only if no gain has a type.
  for (const MaterialGain& gain : taken)
    if (gain.type != 0) {
      phrase.top = gain;
      break;
    }
  phrase.piece = pieceName(phrase.top.type);
  return phrase;
}

std::string pieceOnWords(const PieceOn& piece) {
  if (isKing(piece.code)) return "the king";
  return std::string("the ") + pieceName(typeOf(piece.code)) + " on " + squareName(piece.square);
}

// The order of the targets carries meaning: for a pin, first the pinned piece and then the one
// behind it; for a discovered check, the king first and then the piece attacked. Pins therefore
// need two targets.
std::string tacticSentence(const Tactic& tactic, const LineStep& reply, const LineStep& capture) {
  const std::string replyText = numberedStep(reply);
  std::vector<std::string> targets;
  for (const PieceOn& target : tactic.targets) targets.push_back(pieceOnWords(target));
  switch (tactic.kind) {
    case TacticKind::Fork:
      return "Walks into a fork: " + replyText + " attacks " + joined(targets) + ".";
    case TacticKind::Pin:
      if (tactic.strikerMoved)
        return "Walks into a pin: " + replyText + " pins " + targets[0] + " to " + targets[1] + ".";
      return "Walks into a pin: after " + replyText + ", " + pieceOnWords(tactic.striker) +
             " pins " + targets[0] + " to " + targets[1] + ".";
    case TacticKind::DiscoveredAttack:
      if (targets.size() == 1)
        return "Walks into a discovered attack: " + replyText + " opens the line of " +
               pieceOnWords(tactic.striker) + " to " + targets[0] + ".";
      // After a promotion it is the new piece that attacks, so its name is used instead of the
      // pawn's.
      return "Walks into a discovered check: " + replyText + " opens the line of " +
             pieceOnWords(tactic.striker) + " to the king, and the " +
             pieceName(typeOf(reply.promotedTo != NoPiece ? reply.promotedTo : reply.moved)) +
             " attacks " + targets[1] + ".";
    case TacticKind::Undefended:
      // Names the capture rather than the reply, as the piece may fall later in the line.
      return "Leaves " + targets[0] + " undefended, and " + numberedStep(capture) + " takes it.";
    default:
      return "";
  }
}

// The first description that fits wins, so the order of the tests is the order of importance. An
// empty result tells positionalReason to write only "is better by" and the margin.
std::string moveDoes(const Position& before, const LineStep& move, const LineStep* next) {
  const Square from = moveFrom(move.move), to = moveTo(move.move);
  const int type = typeOf(move.moved);
  if (moveKind(move.move) == MoveKindCastle) return "castles";
  if (move.taken != NoPiece) {
    const std::string on = " on " + squareName(move.takenOn);
    // A reply that captures on the square just captured on makes it a trade. next is null when the
    // line has a single move.
    if (next && next->takenOn == to) return "trades on " + squareName(to);
    return std::string("takes the ") + pieceName(typeOf(move.taken)) + on;
  }
  // The move is made on the shared copy, leaving before untouched. Each call overwrites that copy,
  // so two calls must not overlap.
  afterMove = before;
  UndoRecord undo;
  makeMove(afterMove, undo, move.move);
  const std::string name = pieceName(type);
  if (isThreatened(before, from) && !isThreatened(afterMove, to))
    return "takes the " + name + " on " + squareName(from) + " out of danger";
  const Square defended = defendedPiece(before, afterMove, move.mover, from);
  if (defended != NoSquare) return "defends " + pieceOnWords({before.board[defended], defended});
  if (move.check) return "gives check";
  // The attack is mentioned only if the exchange on the destination square does not lose material,
  // as a piece that can simply be taken threatens little.
  const Square attacked = attackedPiece(afterMove, to);
  if (attacked != NoSquare && see(before, move.move) >= 0)
    return "attacks " + pieceOnWords({afterMove.board[attacked], attacked});
  if (type == Pawn && isPassed(before, from, move.mover))
    return "pushes the passed pawn to " + squareName(to);
  // A rook moving along its own file takes no new one, so only a change of file counts.
  if (type == Rook && fileOf(from) != fileOf(to)) {
    const Bitboard pawns = before.pieces[WhitePawn] | before.pieces[BlackPawn];
    const std::string file = std::string(1, char('a' + fileOf(to))) + "-file";
    if (!(fileBits(to) & pawns)) return "takes the open " + file;
    // Reached only when some pawn stands on the file, so having none of the mover's own means that
    // the pawns there are the opponent's.
    if (!(fileBits(to) & before.pieces[pieceCode(Pawn, move.mover)]))
      return "takes the half-open " + file;
  }
  const int homeRank = move.mover == White ? 0 : 7;
  if ((type == Knight || type == LightBishop || type == DarkBishop) && rankOf(from) == homeRank)
    return "develops the " + name;
  return "";
}
