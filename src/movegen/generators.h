// The move generators (captures and promotions, quiet moves, quiet checks, check
// evasions), one instantiation per colour, reached through GeneratorTables.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/position.h"
#include "movegen/movelist.h"

// ---------------------------------------------------------------------------
// Ordering scores

// Added to the score of a queen promotion (never to the other promotions).
inline constexpr int PromotionBonus = 32;
// Score of every en-passant capture: a pawn taking a pawn.
inline constexpr int EnPassantScore = 176;

namespace capture_order {
// Indexed by PieceType (1 pawn .. 7 king); index 0 unused.
constexpr int VictimRank[8] = {0, 1, 2, 3, 3, 4, 5, 0};
constexpr int AttackerRank[8] = {0, 0, 1, 2, 2, 3, 4, 5};
// Score of a move onto an empty square, by the mover's type.
constexpr int EmptyTarget[8] = {0, 6, 5, 4, 4, 3, 2, 7};
constexpr int CaptureBase = 168;
constexpr int VictimWeight = 8;

struct Table {
  int32_t score[16][16];
};

constexpr Table build() {
  Table t{};
  for (int mover = WhitePawn; mover <= BlackKing; ++mover) {
    t.score[mover][NoPiece] = EmptyTarget[typeOf(mover)];
    for (int victim = WhitePawn; victim <= BlackKing; ++victim) {
      if (colourOf(victim) != colourOf(mover) && !isKing(victim))
        t.score[mover][victim] =
            CaptureBase + VictimWeight * VictimRank[typeOf(victim)] - AttackerRank[typeOf(mover)];
    }
  }
  return t;
}

inline constexpr Table Data = build();
}  // namespace capture_order

// [mover's PieceCode][victim's PieceCode, 0 for an empty destination]. A capture
// scores 168 + 8 * victim rank - attacker rank; entries for an own-colour victim,
// a king victim and codes 0 and 1 as mover are 0.
inline constexpr const int32_t (&CaptureOrderScore)[16][16] = capture_order::Data.score;

// ---------------------------------------------------------------------------
// Generators. All append at list.count and never reset the list.

// Pseudo-legal captures onto enemy pieces in targets (never a king), promotions
// onto targets, en passant when epSquare is in targets; then sorts the whole list.
template <Colour Us>
void generateCaptures(Position& pos, MoveList& list, Bitboard targets);

// Pseudo-legal quiet moves onto targets, castling (fully legal) included, in
// generation order and scored 0; the search orders them by its history
// (orderByHistory).
template <Colour Us>
void generateQuiets(Position& pos, MoveList& list, Bitboard targets);

// Quiet moves that give check, directly or by discovery, and castling that checks
// with the rook. Scores 0; not sorted.
template <Colour Us>
void generateQuietChecks(Position& pos, MoveList& list);

// Legal moves out of check; reads pos.plyRecord->pinned. Sorted, except in
// double check, where only king moves exist and keep ascending destination order.
template <Colour Us>
void generateEvasions(Position& pos, MoveList& list);

using EvasionGenerator = void (*)(Position&, MoveList&);
using CaptureGenerator = void (*)(Position&, MoveList&, Bitboard);
using QuietGenerator = void (*)(Position&, MoveList&, Bitboard);
using QuietCheckGenerator = void (*)(Position&, MoveList&);

// Each table is indexed by sideToMove (0 White, 1 Black), e.g.
// GeneratorTables.captures[pos.sideToMove](pos, list, AllSquares).
struct GeneratorTableSet {
  EvasionGenerator evasions[2];
  CaptureGenerator captures[2];
  QuietGenerator quiets[2];
  QuietCheckGenerator quietChecks[2];
};

inline constexpr GeneratorTableSet GeneratorTables = {
    {generateEvasions<White>, generateEvasions<Black>},
    {generateCaptures<White>, generateCaptures<Black>},
    {generateQuiets<White>, generateQuiets<Black>},
    {generateQuietChecks<White>, generateQuietChecks<Black>},
};

// ---------------------------------------------------------------------------
// Building blocks of the generator sources (captures, quiets, evasions).

// Shifts a set by Delta squares (±7, ±9: one diagonal step), dropping what would
// wrap around the board's edge.
template <int Delta>
constexpr Bitboard shiftDiagonal(Bitboard b) {
  static_assert(Delta == 9 || Delta == 7 || Delta == -9 || Delta == -7, "diagonal step");
  if constexpr (Delta == 9) return (b & ~FileHBits) << 9;
  if constexpr (Delta == 7) return (b & ~FileABits) << 7;
  if constexpr (Delta == -9) return (b & ~FileABits) >> 9;
  return (b & ~FileHBits) >> 7;
}

// The two pawn-capture steps of colour Us, in generation order: White first
// towards +9 then +7, Black first towards -9 then -7.
template <Colour Us>
inline constexpr int FirstCaptureStep = Us == White ? 9 : -9;
template <Colour Us>
inline constexpr int SecondCaptureStep = Us == White ? 7 : -7;

// The last rank of Us's pawns, where pushes and captures promote.
template <Colour Us>
inline constexpr Bitboard PromotionRank = rankBits(Us == White ? 7 : 0);

// Us's second rank, where pawns may still push twice.
template <Colour Us>
inline constexpr Bitboard DoublePushRank = rankBits(Us == White ? 1 : 6);

// Bishop code of colour Us for a bishop created on square s.
template <Colour Us>
constexpr int bishopCodeOn(Square s) {
  return (LightSquares >> s) & 1 ? pieceCode(LightBishop, Us) : pieceCode(DarkBishop, Us);
}

// The four promotions of one pawn move, in the order queen, rook, knight, bishop;
// the queen gets PromotionBonus on top of score.
template <Colour Us>
inline void addPromotions(MoveList& list, Square from, Square to, int score) {
  appendMove(list, makeMoveCode(from, to, pieceCode(Queen, Us)), score + PromotionBonus);
  appendMove(list, makeMoveCode(from, to, pieceCode(Rook, Us)), score);
  appendMove(list, makeMoveCode(from, to, pieceCode(Knight, Us)), score);
  appendMove(list, makeMoveCode(from, to, bishopCodeOn<Us>(to)), score);
}

// Pawn moves onto the destinations in dests, each coming from to - Step: four
// promotions on the last rank, one move elsewhere; scored by CaptureOrderScore.
template <Colour Us, int Step>
inline void addPawnMoves(const Position& pos, MoveList& list, Bitboard dests) {
  constexpr int OurPawn = pieceCode(Pawn, Us);
  while (dests) {
    Square to = popLowest(dests);
    Square from = to - Step;
    int score = CaptureOrderScore[OurPawn][pos.board[to]];
    if (bitOf(to) & PromotionRank<Us>)
      addPromotions<Us>(list, from, to, score);
    else
      appendMove(list, makeMoveCode(from, to), score);
  }
}

// Appends from -> to for every from in froms and every to in attacks(from) & dests,
// lowest squares first, with the score score(from, to).
template <typename AttackFn, typename ScoreFn>
inline void addPieceMoves(MoveList& list, Bitboard froms, Bitboard dests, AttackFn attacks,
                          ScoreFn score) {
  while (froms) {
    Square from = popLowest(froms);
    Bitboard tos = attacks(from) & dests;
    while (tos) {
      Square to = popLowest(tos);
      appendMove(list, makeMoveCode(from, to), score(from, to));
    }
  }
}

// Calls visit(froms, attacks) for the knights, both bishop kinds together, the
// rooks and the queens of Us, in that order; attacks(s) gives the piece kind's
// attack set from s on the current board.
template <Colour Us, typename Visit>
inline void forEachPieceKind(const Position& pos, Visit visit) {
  const Bitboard occ = occupancy(pos);
  visit(pos.pieces[pieceCode(Knight, Us)], [](Square s) { return KnightAttacks[s]; });
  visit(pos.pieces[pieceCode(LightBishop, Us)] | pos.pieces[pieceCode(DarkBishop, Us)],
        [occ](Square s) { return bishopAttacks(s, occ); });
  visit(pos.pieces[pieceCode(Rook, Us)], [occ](Square s) { return rookAttacks(s, occ); });
  visit(pos.pieces[pieceCode(Queen, Us)], [occ](Square s) { return queenAttacks(s, occ); });
}

// The king's step set from s, in the shape addPieceMoves takes.
inline Bitboard kingAttacksFrom(Square s) { return KingAttacks[s]; }
