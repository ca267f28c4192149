// Material balance, game phase, the scale of drawish endings and the per-side
// material flags, cached in a small table keyed by the material key.
#include "eval/material.h"

#include <algorithm>

#include "board/score.h"

namespace {

// Piece values (middle game, endgame).
constexpr int MinorMg = 324, MinorEg = 292;  // knight or bishop
constexpr int PawnValue = 95;                // a rook counts as five pawns
constexpr int RookPawns = 5;
constexpr int QueenValue = 925;
constexpr int BishopPairValue = 47;

// Knights gain and rooks lose this much per own pawn above five (untapered).
constexpr int PawnCountAdjust = 5;
constexpr int PawnCountPivot = 5;

// Phase weight of each piece; the sum is capped at a full middle game.
constexpr int MinorPhase = 1, RookPhase = 3, QueenPhase = 6;
// The full starting army reaches exactly this: 8 minors give 8, 4 rooks 12 and 2 queens 12, so the
// cap only matters after promotions.
constexpr int MaxPhase = 32;

MaterialCounts countMaterial(const Position& pos, Colour c) {
  auto count = [&](PieceType type) { return popCount(pos.pieces[pieceCode(type, c)]); };
  return {count(Pawn), count(Knight), count(LightBishop), count(DarkBishop), count(Rook), count(Queen)};
}

int minors(const MaterialCounts& c) { return c.knights + c.lightBishops + c.darkBishops; }
// Kings and pawns are left out, so 0 means a side with at most pawns beside its king.
int pieces(const MaterialCounts& c) { return minors(c) + c.rooks + c.queens; }
bool hasBishopPair(const MaterialCounts& c) { return c.lightBishops > 0 && c.darkBishops > 0; }

int gamePhase(const MaterialCounts& w, const MaterialCounts& b) {
  const int phase = MinorPhase * (minors(w) + minors(b)) + RookPhase * (w.rooks + b.rooks) +
                    QueenPhase * (w.queens + b.queens);
  return std::min(MaxPhase, phase);
}

// Only minors differ between the phases; everything else enters both halves alike. White's rook
// for a Black knight gives common = 475, minorDiff = -1, hence 475 - 324 = 151 in the middle game
// and 475 - 292 = 183 in the endgame.
PackedScore balance(const MaterialCounts& w, const MaterialCounts& b) {
  const int minorDiff = minors(w) - minors(b);
  const int pawnUnits = RookPawns * (w.rooks - b.rooks) + (w.pawns - b.pawns);
  const int queenDiff = w.queens - b.queens;
  const int pair = BishopPairValue * (int(hasBishopPair(w)) - int(hasBishopPair(b)));
  const int common = PawnValue * pawnUnits + QueenValue * queenDiff + pair;
  return makeScore(MinorMg * minorDiff + common, MinorEg * minorDiff + common);
}

// Knights like many own pawns, rooks like few.
int pawnCountTerm(const MaterialCounts& c) {
  // Below the pivot the sign turns: two knights and no rooks give +6 with eight pawns but -4 with
  // three.
  return (c.knights - c.rooks) * (c.pawns - PawnCountPivot);
}

uint8_t sideFlags(const MaterialCounts& own, const MaterialCounts& opp) {
  const int n = pieces(own);
  uint8_t flags = 0;
  // n includes the queen itself, so a queen and one other piece are enough.
  if (own.queens > 0 && n >= 2) flags |= HasAttackForce;
  // Also true for a side with pawns and no pieces, as 0 equals its bishop counts; the rook-pawn
  // draw rule therefore sees bare pawns too.
  if (own.pawns > 0 && (n == own.lightBishops || n == own.darkBishops)) flags |= SameColourBishopsOnly;
  if (n == 0 && own.pawns == 1 && pieces(opp) == 0 && opp.pawns == 0) flags |= LonePawn;
  return flags;
}

// Scale with a one-minor (or exchange) advantage; P is 0 or 1 here.
int minorUpScale(const MaterialCounts& own, const MaterialCounts& opp) {
  const int P = own.pawns, p = opp.pawns;
  const int m = minors(own), mo = minors(opp), M = own.rooks + own.queens;
  // Enemy pawns lower the scale from the second one on: p = 4 gives 28 * 4 = 112.
  const int F = p >= 2 ? (32 - p) * 4 : 128;
  auto pick = [P](int noPawn, int onePawn) { return P == 0 ? noPawn : onePawn; };
  if (m == mo + 1) {
    if (M == 0) {
      // A single extra minor without pawns cannot win, so the scale is 0.
      if (m == 1) return pick(0, (16 - p) * 8);
      if (m == 2) return pick((4 - p) * 8, (16 - p) * 8);
      return pick((8 - p) * 8, F);
    }
    if (M == 1) {
      if (m == 1) return pick((4 - p) * 8, (16 - p) * 8);
      if (m == 2) return pick((8 - p) * 8, (16 - p) * 8);
      return pick((12 - p) * 8, F);
    }
    return pick((24 - p) * 4, F);
  }
  // The exchange: a rook more against a minor more, which is also one unit.
  if (own.rooks == opp.rooks + 1 && mo == m + 1) {
    if (M == 1 && m <= 1) return pick((8 - p) * 8, (16 - p) * 8);
    return pick((24 - p) * 4, F);
  }
  // Other one-unit leads stay unscaled, such as a queen against a rook and a minor.
  return FullScale;
}

// Scale with even piece units: equal forces, or two minors against a rook.
int evenUnitsScale(const MaterialCounts& own, const MaterialCounts& opp) {
  const int P = own.pawns, p = opp.pawns;
  const int m = minors(own), mo = minors(opp), M = own.rooks + own.queens;
  auto pick = [P](int noPawn, int onePawn) { return P == 0 ? noPawn : onePawn; };
  if (m == mo && own.rooks + 2 * own.queens == opp.rooks + 2 * opp.queens) {
    // With one minor each, a last pawn keeps only a quarter of the score.
    if (M == 0 && m == 1) return pick(0, 32);
    if (M == 0 && m == 2) return pick(4, 32);
    return FullScale;
  }
  if (m == mo + 2 && opp.rooks == own.rooks + 1) {
    if (M == 0 && m == 2) return pick((4 - p) * 8, (16 - p) * 8);
    if (M == 0 && m == 3) return pick((8 - p) * 8, (32 - p) * 4);
    return pick((24 - p) * 4, (32 - p) * 4);
  }
  return FullScale;
}

// Coarse units that only choose the scale rule; the score itself uses the values at the top.
int pieceUnits(const MaterialCounts& c) { return minors(c) + 2 * c.rooks + 4 * c.queens; }

}  // namespace

int materialScale(const MaterialCounts& own, const MaterialCounts& opp) {
  const int P = own.pawns, p = opp.pawns;
  const int D = pieceUnits(own) - pieceUnits(opp);
  if (P >= 2 || P > p + 1 || D > 2 || D < 0) return FullScale;
  if (D == 2) {
    // Two minors that lead by two units leave the opponent no pieces, only pawns at most.
    const bool twoKnights = own.rooks + own.queens == 0 && minors(own) == 2 && own.knights == 2;
    if (twoKnights && P == 0) return p == 0 ? 0 : 64;
    return FullScale;
  }
  return D == 1 ? minorUpScale(own, opp) : evenUnitsScale(own, opp);
}

void computeMaterial(const Position& pos, MaterialEntry& entry) {
  const MaterialCounts w = countMaterial(pos, White);
  const MaterialCounts b = countMaterial(pos, Black);
  const int phase = gamePhase(w, b);
  // The pawn-count term is added after tapering, so it weighs the same in every phase.
  const int value = taper(balance(w, b), phase) + PawnCountAdjust * (pawnCountTerm(w) - pawnCountTerm(b));
  // An exactly level balance counts as Black's, which then also decides whose scale is stored.
  const bool whiteAhead = value > 0;
  const int selected = whiteAhead ? materialScale(w, b) : materialScale(b, w);

  entry = MaterialEntry{};
  entry.check = uint32_t(pos.materialKey >> 32);
  // Division truncates towards zero, so mirrored positions get mirrored scores: -151 at scale 32
  // becomes -37, as 151 becomes 37.
  entry.score = int16_t(value * selected / FullScale);
  entry.strongSide = whiteAhead ? StrongSideWhite : StrongSideBlack;
  entry.scale = uint8_t(selected);
  entry.phase = uint8_t(phase);
  entry.flags[White] = sideFlags(w, b);
  entry.flags[Black] = sideFlags(b, w);
}

MaterialEntry& probeMaterial(const Position& pos, MaterialCache& cache) {
  MaterialEntry& entry = cache[pos.materialKey & (MaterialTableSize - 1)];
  if (entry.check != uint32_t(pos.materialKey >> 32)) computeMaterial(pos, entry);
  // The reference points into the table, so a later probe that lands on the same slot can
  // overwrite what it shows.
  return entry;
}
