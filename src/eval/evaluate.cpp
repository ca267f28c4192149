// The evaluation driver: cache probe, material and pawn entries, the two
// endgame draw rules, the piece terms and the blend by game phase.
#include "eval/evaluate.h"

#include <algorithm>


namespace {

constexpr Square relativeSquare(Colour us, Square s) { return us == White ? s : s ^ 56; }

constexpr Bitboard cornerBox(Square a, Square b, Square c, Square d) {
  return bitOf(a) | bitOf(b) | bitOf(c) | bitOf(d);
}

// Us (the stronger side, pawns on one rook file only) cannot win when no bishop
// of Us covers the promotion corner and the defending king sits in front of it.
template <Colour Us>
bool cornerHeld(const Position& pos, Bitboard file, Square corner, Bitboard box) {
  constexpr Colour Them = opposite(Us);
  const Square promotion = relativeSquare(Us, corner);
  const Bitboard coveringBishops = (LightSquares & bitOf(promotion))
                                       ? pos.pieces[pieceCode(LightBishop, Us)]
                                       : pos.pieces[pieceCode(DarkBishop, Us)];
  const Bitboard defenderBox = Us == White ? box : __builtin_bswap64(box);
  return !(pos.pieces[pieceCode(Pawn, Us)] & ~file) && !coveringBishops &&
         (bitOf(pos.kingSquare[Them]) & defenderBox);
}

template <Colour Us>
bool wrongBishopDraw(const Position& pos) {
  return cornerHeld<Us>(pos, FileABits, A8, cornerBox(A7, B7, A8, B8)) ||
         cornerHeld<Us>(pos, FileHBits, H8, cornerBox(G7, H7, G8, H8));
}

// King and pawn against king, seen for a white pawn on p and the defending king
// on k: true when the defender holds the draw by standing in front of the pawn.
bool lonePawnHeld(Square p, Square k) {
  const int file = fileOf(p), rank = rankOf(p);
  if (file == 0 || file == 7) {
    const Square nextFile7 = file == 0 ? B7 : G7;
    return (fileOf(k) == file && rankOf(k) > rank) || k == nextFile7 || k == nextFile7 + 8;
  }
  if (rank >= 1 && rank <= 4) return k == p + 8 || k == p + 16;
  if (rank == 5) return k == p + 8;
  return false;
}

// The scale after the draw rules that the material flags call for; 0 is a draw.
template <bool Trace>
int drawRuleScale(const Position& pos, const MaterialEntry& material, EvalTrace* trace) {
  int scale = material.scale;
  const int flags = material.flags[White] | material.flags[Black];
  if (scale && (flags & SameColourBishopsOnly)) {
    const int rule = wrongBishopScale(pos, material);
    if constexpr (Trace) trace->wrongBishop = rule;
    scale = std::min(scale, rule);
  }
  if (scale && (flags & LonePawn)) {
    const int rule = lonePawnScale(pos, material);
    if constexpr (Trace) trace->lonePawn = rule;
    scale = std::min(scale, rule);
  }
  return scale;
}

// The evaluation from White's point of view. cacheable is false for a draw
// found by scaling, which the cache does not keep.
template <bool Trace>
int whiteScore(const Position& pos, const MaterialEntry& material, const PawnEntry& pawns,
               bool& cacheable, EvalTrace* trace) {
  const int scale = drawRuleScale<Trace>(pos, material, trace);
  cacheable = scale != 0;
  if constexpr (Trace) {
    trace->scale = scale;
    trace->drawnByScale = scale == 0;
  }
  if (!scale) return 0;

  PackedScore pieces;
  if constexpr (Trace) {
    pieces = evaluatePieces(pos, material, pawns, trace->pieces);
  } else {
    pieces = evaluatePieces(pos, material, pawns);
  }
  const PackedScore total = pos.psqScore + pawns.score + pieces;
  const int positional = blendPositional(total, material.phase, scale);
  const int result = positional + material.score;
  if constexpr (Trace) {
    trace->psq = pos.psqScore;
    trace->pieceScore = pieces;
    trace->total = total;
    trace->positional = positional;
    trace->whiteScore = result;
  }
  return result;
}

int forSideToMove(const Position& pos, int score) {
  return pos.sideToMove == White ? score : -score;
}

}  // namespace

int blendPositional(PackedScore total, int phase, int scale) {
  return (taper(total, phase) * scale) >> 7;
}

int wrongBishopScale(const Position& pos, const MaterialEntry& material) {
  if (material.strongSide == StrongSideWhite && (material.flags[White] & SameColourBishopsOnly) &&
      wrongBishopDraw<White>(pos))
    return 0;
  if (material.strongSide == StrongSideBlack && (material.flags[Black] & SameColourBishopsOnly) &&
      wrongBishopDraw<Black>(pos))
    return 0;
  return material.scale;
}

int lonePawnScale(const Position& pos, const MaterialEntry& material) {
  const Colour us = material.score > 0 ? White : Black;
  const Bitboard pawns = pos.pieces[pieceCode(Pawn, us)];
  // Only a colliding material entry can flag a lone pawn that is not there.
  if (!pawns) return FullScale;
  const Square pawn = relativeSquare(us, lowestSquare(pawns));
  const Square defender = relativeSquare(us, pos.kingSquare[opposite(us)]);
  return lonePawnHeld(pawn, defender) ? 0 : FullScale;
}

namespace {

// The evaluation after a cache miss, kept out of line so that a hit returns
// without the set-up of the whole evaluation.
[[gnu::noinline]] int evaluateAndStore(const Position& pos, EvalCaches& caches,
                                       EvalCacheEntry& slot) {
  const MaterialEntry& material = probeMaterial(pos, caches.materials);
  const PawnEntry& pawns = probePawns(pos, caches.pawns);
  bool cacheable;
  const int score = whiteScore<false>(pos, material, pawns, cacheable, nullptr);
  if (cacheable) slot = {uint32_t(pos.key >> 32), score};
  return forSideToMove(pos, score);
}

}  // namespace

int evaluate(const Position& pos, EvalCaches& caches) {
  EvalCacheEntry& slot = caches.evaluations[pos.key & (EvalCacheSize - 1)];
  if (slot.check == uint32_t(pos.key >> 32)) return forSideToMove(pos, slot.score);
  return evaluateAndStore(pos, caches, slot);
}

int traceEvaluation(const Position& pos, EvalTrace& trace) {
  trace = EvalTrace{};
  trace.wrongBishop = trace.lonePawn = -1;
  computeMaterial(pos, trace.material);
  computePawns(pos, trace.pawns);
  bool cacheable;
  return forSideToMove(pos, whiteScore<true>(pos, trace.material, trace.pawns, cacheable, &trace));
}
