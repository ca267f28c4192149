// Pawn structure and king shelter. The result depends on the pawns, the king
// squares and the castling rights only, so it is cached per such key.
#include "eval/pawns.h"

#include <algorithm>

#include "board/attacks.h"
#include "eval/bitsets.h"
#include "eval/tables.h"

namespace {

constexpr PackedScore S(int mg, int eg) { return makeScore(mg, eg); }

// Per-pawn weights by rank counted from the pawn's own side (index 1 = its
// starting rank). Pawns never stand on index 0 or 7.
constexpr PackedScore PassedBase[8] = {0,         S(5, 5),   S(5, 5),   S(5, 10),
                                       S(20, 30), S(40, 50), S(60, 70), 0};
constexpr PackedScore PassedPhalanx[8] = {0, 0, 0, 0, S(15, 10), S(20, 15), S(30, 20), 0};
constexpr PackedScore PassedDefended[8] = {0, 0, 0, 0, S(15, 10), S(20, 15), S(30, 20), 0};
constexpr PackedScore PassedEdgeFile[8] = {0, 0, 0, S(5, 5), S(6, 8), S(8, 10), S(10, 15), 0};
constexpr PackedScore Candidate[8] = {0, 0, 0, 0, S(15, 25), S(35, 45), 0, 0};
constexpr PackedScore IsolatedOpen[8] = {0, S(10, 15), S(10, 15), S(10, 15), S(0, 5), 0, 0, 0};
constexpr PackedScore IsolatedClosed[8] = {0, S(4, 6), S(4, 6), S(4, 6), 0, 0, 0, 0};
constexpr PackedScore BackwardOpen[8] = {0, S(8, 12), S(8, 12), 0, 0, 0, 0, 0};
constexpr PackedScore Blocked[8] = {0, 0, 0, 0, S(0, 8), S(0, 10), 0, 0};

constexpr PackedScore Defended = S(1, 2);
constexpr PackedScore Phalanx = S(1, 1);
constexpr PackedScore Doubled = 12;  // endgame only

// Passed pawn against king distances to its stop square, endgame only.
constexpr int OwnKingDistance[8] = {2, 0, 4, 8, 12, 16, 20, 24};
constexpr int EnemyKingAhead[8] = {0, 10, 15, 20, 25, 30, 35, 40};
constexpr int EnemyKingBehind[8] = {0, 20, 25, 30, 35, 40, 45, 50};

// Every side gets the base and loses the island penalty; the bases cancel.
constexpr PackedScore IslandBase = S(25, 25);
constexpr PackedScore IslandPenalty[5] = {0, 0, S(6, 6), S(14, 14), S(25, 25)};

// Shelter and storm penalties by pawn rank counted from the king's side
// (index 1 = the king's second rank); a file without such a pawn costs the "none" value.
constexpr int ShelterSideFile[8] = {0, 0, 5, 15, 20, 25, 25, 0};
constexpr int ShelterKingFile[8] = {0, 0, 15, 40, 50, 55, 55, 0};
constexpr int ShelterSideFileNone = 30;
constexpr int ShelterKingFileNone = 55;
constexpr int Storm[8] = {0, 0, 30, 20, 10, 0, 0, 0};
constexpr int StormNone = 10;
constexpr int PerfectShelter = 10;  // a full pawn shield is still not free

constexpr uint8_t EdgeFiles = 0xC3;  // files a, b, g and h

template <Colour Us>
Square stopSquare(Square s) {
  return s + pushDirection<Us>();
}

template <Colour Us>
PackedScore passedTerms(const Position& pos, Square s, int rank, bool phalanx, bool defended) {
  constexpr Colour Them = opposite(Us);
  const Square t = stopSquare<Us>(s);
  const Square theirKing = pos.kingSquare[Them];
  PackedScore score = PassedBase[rank];
  if (phalanx) score += PassedPhalanx[rank];
  if (defended) score += PassedDefended[rank];
  if (EdgeFiles & (1 << fileOf(s))) score += PassedEdgeFile[rank];
  score -= OwnKingDistance[kingDistance(t, pos.kingSquare[Us])];
  const bool behind = relativeRank<Us>(theirKing) < rank;
  score += (behind ? EnemyKingBehind : EnemyKingAhead)[kingDistance(t, theirKing)];
  return score;
}

// The ranks, counted from the pawn's side, on which a per-rank weight is not 0.
constexpr Bitboard ranksWhereNonZero(const PackedScore (&weights)[8]) {
  Bitboard ranks = 0;
  for (int r = 0; r < 8; ++r)
    if (weights[r]) ranks |= rankBits(r);
  return ranks;
}

// Pawns stand on ranks 2 to 7; a backward pawn is one on ranks 2 to 5.
constexpr Bitboard BackwardRanks = rankBits(1) | rankBits(2) | rankBits(3) | rankBits(4);

// The number of squares in a set of at most two.
constexpr int countUpToTwo(Bitboard b) { return (b != 0) + ((b & (b - 1)) != 0); }

int islands(uint8_t files) { return popCount(files & ~(files << 1)); }

// Whole-structure sets of one side, seen from Us.
struct PawnSets {
  Bitboard closed;       // a pawn of either side stands ahead on the file
  Bitboard defended;     // attacked by an own pawn
  Bitboard phalanx;      // an own pawn stands beside it
  Bitboard doubled;      // an own pawn stands ahead on the file
  Bitboard passed;       // no enemy pawn ahead on its or an adjacent file, frontmost of its file
  Bitboard supported;    // an own pawn beside it or behind it on an adjacent file
  Bitboard stopGuarded;  // an enemy pawn attacks the square in front of it
};

template <Colour Us>
PawnSets pawnSets(Bitboard ours, Bitboard theirs) {
  constexpr Colour Them = opposite(Us);
  PawnSets sets;
  sets.closed = ours & squaresBehind<Us>(ours | theirs);
  sets.defended = ours & pawnAttackSet<Us>(ours);
  sets.phalanx = ours & besideSquares(ours);
  sets.doubled = ours & squaresBehind<Us>(ours);
  sets.passed = ours & ~sets.doubled & ~squaresBehind<Us>(theirs | besideSquares(theirs));
  sets.supported = ours & fillAhead<Us>(besideSquares(ours));
  sets.stopGuarded = ours & forward<Them>(pawnAttackSet<Them>(theirs));
  return sets;
}

// All pawn terms of Us, from Us's side. Each term is a sum over single pawns, so
// the sets above find the pawns a term concerns for the whole structure at once
// and only the terms that depend on a pawn's rank or file walk their few pawns.
template <Colour Us>
PackedScore sideTerms(const Position& pos, PawnEntry& entry) {
  constexpr Colour Them = opposite(Us);
  const Bitboard ours = pos.pieces[pieceCode(Pawn, Us)];
  const Bitboard theirs = pos.pieces[pieceCode(Pawn, Them)];
  const PawnSets sets = pawnSets<Us>(ours, theirs);
  const uint8_t files = filesOf(ours);
  entry.pawnFiles[Us] = files;

  PackedScore score = Defended * popCount(sets.defended) + Phalanx * popCount(sets.phalanx);
  for (Bitboard b = sets.doubled; b; b &= b - 1) score -= Doubled;

  constexpr Bitboard BlockedRanks = relativeSet<Us>(ranksWhereNonZero(Blocked));
  for (Bitboard b = ours & forward<Them>(theirs) & BlockedRanks; b;)
    score += Blocked[relativeRank<Us>(popLowest(b))];

  const uint8_t isolatedFiles = files & ~((files << 1) | (files >> 1));
  for (Bitboard b = ours & squaresOfFiles(isolatedFiles); b;) {
    const Square s = popLowest(b);
    const int rank = relativeRank<Us>(s);
    score -= (sets.closed & bitOf(s)) ? IsolatedClosed[rank] : IsolatedOpen[rank];
  }

  constexpr Bitboard UsBackwardRanks = relativeSet<Us>(BackwardRanks);
  for (Bitboard b = sets.stopGuarded & ~sets.supported & ~sets.closed & UsBackwardRanks; b;)
    score -= BackwardOpen[relativeRank<Us>(popLowest(b))];

  for (Bitboard b = sets.passed; b;) {
    const Square s = popLowest(b);
    entry.passedFiles[Us] |= uint8_t(1 << fileOf(s));
    score += passedTerms<Us>(pos, s, relativeRank<Us>(s), sets.phalanx & bitOf(s),
                             sets.defended & bitOf(s));
  }

  // Candidate: the guards of the stop square are no more than the supporters.
  constexpr Bitboard CandidateRanks = relativeSet<Us>(ranksWhereNonZero(Candidate));
  for (Bitboard b = ours & ~sets.passed & ~sets.closed & CandidateRanks; b;) {
    const Square s = popLowest(b);
    const Square t = stopSquare<Us>(s);
    const Square behind = s - pushDirection<Us>();
    if (!(theirs & passedPawnMask[Us][t]) &&
        countUpToTwo(theirs & phalanxMask[t]) <= countUpToTwo(ours & phalanxMask[behind]))
      score += Candidate[relativeRank<Us>(s)];
  }
  return score + IslandBase - IslandPenalty[islands(files)];
}

// Of the given pawns on one file, the one nearest to Us's back rank, or NoSquare.
template <Colour Us>
Square rearmostPawn(Bitboard pawnsOnFile) {
  if (!pawnsOnFile) return NoSquare;
  return Us == White ? lowestSquare(pawnsOnFile) : highestSquare(pawnsOnFile);
}

// The king is on one wing and the enemy king on the other.
bool oppositeWings(int ownFile, int enemyFile) {
  return (ownFile >= 5 && enemyFile <= 4) || (ownFile <= 2 && enemyFile >= 3);
}

// Inlined into the up to three calls of bestShelter: out of line, each call paid
// for its own set-up.
template <Colour Us>
[[gnu::always_inline]] inline int shelterOf(const Position& pos, Square k) {
  constexpr Colour Them = opposite(Us);
  const int kingFile = fileOf(k);
  const int firstFile = std::max(0, kingFile - 1), lastFile = std::min(7, kingFile + 1);
  int penalty = 0;
  for (int f = firstFile; f <= lastFile; ++f) {
    const Square own = rearmostPawn<Us>(pos.pieces[pieceCode(Pawn, Us)] & FileMask[f]);
    if (f == kingFile)
      penalty += own == NoSquare ? ShelterKingFileNone : ShelterKingFile[relativeRank<Us>(own)];
    else
      penalty += own == NoSquare ? ShelterSideFileNone : ShelterSideFile[relativeRank<Us>(own)];
  }
  if (penalty == 0) penalty = PerfectShelter;
  if (!oppositeWings(kingFile, fileOf(pos.kingSquare[Them]))) return penalty;
  for (int f = firstFile; f <= lastFile; ++f) {
    // Their most advanced pawn is the one nearest to our side of the board.
    const Square storm = rearmostPawn<Us>(pos.pieces[pieceCode(Pawn, Them)] & FileMask[f]);
    penalty += storm == NoSquare ? StormNone : Storm[relativeRank<Us>(storm)];
  }
  return penalty;
}

// Best shelter of Us over the king's square and the squares it may still castle to.
template <Colour Us>
int bestShelter(const Position& pos) {
  constexpr Square KingSide = Us == White ? G1 : G8;
  constexpr Square QueenSide = Us == White ? C1 : C8;
  constexpr uint8_t KingSideRight = Us == White ? WhiteKingSide : BlackKingSide;
  constexpr uint8_t QueenSideRight = Us == White ? WhiteQueenSide : BlackQueenSide;
  int best = shelterOf<Us>(pos, pos.kingSquare[Us]);
  if (pos.castleRights & KingSideRight) best = std::min(best, shelterOf<Us>(pos, KingSide));
  if (pos.castleRights & QueenSideRight) best = std::min(best, shelterOf<Us>(pos, QueenSide));
  return best;
}

using ShelterFn = int (*)(const Position&, Square);
constexpr ShelterFn ShelterFns[2] = {shelterOf<White>, shelterOf<Black>};

}  // namespace

uint64_t pawnTableKey(const Position& pos) {
  return pos.pawnKey ^ castleKeys[pos.castleRights] ^ pieceKeys[WhiteKing][pos.kingSquare[White]] ^
         pieceKeys[BlackKing][pos.kingSquare[Black]];
}

int kingShelter(const Position& pos, Colour us, Square k) { return ShelterFns[us](pos, k); }

void computePawns(const Position& pos, PawnEntry& entry) {
  entry = PawnEntry{};
  entry.check = uint32_t(pawnTableKey(pos) >> 32);
  entry.score = sideTerms<White>(pos, entry) - sideTerms<Black>(pos, entry);
  entry.shelter[White] = uint8_t(bestShelter<White>(pos));
  entry.shelter[Black] = uint8_t(bestShelter<Black>(pos));
}

PawnEntry& probePawns(const Position& pos, PawnCache& cache) {
  const uint64_t key = pawnTableKey(pos);
  PawnEntry& entry = cache[key & (PawnTableSize - 1)];
  if (entry.check != uint32_t(key >> 32)) computePawns(pos, entry);
  return entry;
}
