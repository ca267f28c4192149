// Pawn structure and king shelter. The result depends on the pawns, the king
// squares and the castling rights only, so it is cached per such key.
#include "eval/pawns.h"

#include <algorithm>

#include "board/attacks.h"
#include "eval/tables.h"

PawnEntry PawnTable[PawnTableSize];

namespace {

constexpr PackedScore S(int mg, int eg) { return makeScore(mg, eg); }

// Per-pawn weights by rank counted from the pawn's own side (index 1 = its
// starting rank). Pawns never stand on index 0 or 7.
constexpr PackedScore PassedBase[8] = {0, S(5, 5), S(5, 5), S(5, 10), S(20, 30), S(40, 50), S(60, 70), 0};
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

// Terms of one pawn of Us on s, seen from Us's side; records its files.
template <Colour Us>
PackedScore pawnTerms(const Position& pos, Square s, PawnEntry& entry) {
  constexpr Colour Them = opposite(Us);
  const Bitboard ours = pos.pieces[pieceCode(Pawn, Us)];
  const Bitboard theirs = pos.pieces[pieceCode(Pawn, Them)];
  const int rank = relativeRank<Us>(s);
  const int file = fileOf(s);
  const Square t = stopSquare<Us>(s);
  const bool closed = ((ours | theirs) & forwardFileMask[Us][s]) != 0;
  const bool defended = (ours & PawnAttacks[Them][s]) != 0;
  const bool phalanx = (ours & phalanxMask[s]) != 0;
  PackedScore score = 0;

  entry.pawnFiles[Us] |= uint8_t(1 << file);
  if (theirs & bitOf(t)) score += Blocked[rank];
  if (defended) score += Defended;
  if (phalanx) score += Phalanx;
  if (!(ours & AdjacentFiles[file])) score -= closed ? IsolatedClosed[rank] : IsolatedOpen[rank];
  if (ours & forwardFileMask[Us][s]) score -= Doubled;

  // Backward: no own pawn beside or behind on the adjacent files, and an enemy
  // pawn guards the stop square.
  const bool supported = (ours & (attackSpanMask[Them][s] | phalanxMask[s])) != 0;
  if (!supported && rank >= 1 && rank <= 4 && (theirs & phalanxMask[stopSquare<Us>(t)]) && !closed)
    score -= BackwardOpen[rank];

  if (!(theirs & passedPawnMask[Us][s]) && !(ours & forwardFileMask[Us][s])) {
    entry.passedFiles[Us] |= uint8_t(1 << file);
    score += passedTerms<Us>(pos, s, rank, phalanx, defended);
  } else if (!closed && !(theirs & passedPawnMask[Us][t])) {
    // Candidate: the guards of the stop square are no more than the supporters.
    const Square behind = s - pushDirection<Us>();
    if (popCount(theirs & phalanxMask[t]) <= popCount(ours & phalanxMask[behind])) score += Candidate[rank];
  }
  return score;
}

int islands(uint8_t files) { return popCount(files & ~(files << 1)); }

template <Colour Us>
PackedScore sideTerms(const Position& pos, PawnEntry& entry) {
  PackedScore score = 0;
  for (Bitboard b = pos.pieces[pieceCode(Pawn, Us)]; b;) score += pawnTerms<Us>(pos, popLowest(b), entry);
  return score + IslandBase - IslandPenalty[islands(entry.pawnFiles[Us])];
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

template <Colour Us>
int shelterOf(const Position& pos, Square k) {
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

PawnEntry& probePawns(const Position& pos) {
  const uint64_t key = pawnTableKey(pos);
  PawnEntry& entry = PawnTable[key & (PawnTableSize - 1)];
  if (entry.check != uint32_t(key >> 32)) computePawns(pos, entry);
  return entry;
}
