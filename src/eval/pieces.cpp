// Piece terms of the evaluation. Each step is written once per colour, from
// that colour's point of view; the White call adds and the Black call subtracts.
#include "eval/pieces.h"

#include <algorithm>

#include "board/attacks.h"
#include "eval/bitsets.h"
#include "eval/tables.h"

namespace {

// Mobility, per square of the piece's mobility area that it attacks.
constexpr PackedScore KnightMobility = makeScore(4, 4);
constexpr PackedScore BishopMobility = makeScore(4, 4);
constexpr PackedScore RookMobility = makeScore(2, 2);
constexpr PackedScore QueenMobility = makeScore(1, 1);

// King-attack weights: own pawns touching the enemy king zone start the
// accumulator at PawnZoneWeight; each piece touching it adds one attacker.
constexpr int PawnZoneWeight = 5;
constexpr int KnightZoneWeight = 10;
constexpr int BishopZoneWeight = 10;
constexpr int RookZoneWeight = 20;
constexpr int QueenZoneWeight = 40;

// Share (of 256) of the attack weight that counts, by number of attackers.
constexpr int KingAttackScale[16] = {0,   0,   128, 192, 224, 240, 248, 252,
                                     254, 255, 256, 256, 256, 256, 256, 256};

constexpr PackedScore AttacksEnemyPawn = makeScore(1, 1);
constexpr PackedScore PawnFork = makeScore(45, 45);
constexpr PackedScore KnightFork = makeScore(35, 35);

constexpr PackedScore KnightOutpost = makeScore(5, 5);
constexpr PackedScore OutpostCentreFile = makeScore(2, 2);
constexpr PackedScore OutpostFifthRank = makeScore(3, 3);
constexpr PackedScore OutpostUnchallenged = makeScore(5, 5);
constexpr PackedScore BishopOutpost = makeScore(5, 5);

constexpr PackedScore RookHalfOpenFile = makeScore(16, 12);
constexpr PackedScore RookOpenFile = makeScore(20, 8);  // on top of the half-open bonus
constexpr PackedScore RookNearKing = makeScore(12, 12);
constexpr PackedScore RookOnSeventh = makeScore(2, 8);
constexpr PackedScore QueenHalfOpenFile = makeScore(6, 6);
constexpr PackedScore QueenOpenFile = makeScore(8, 6);
constexpr PackedScore QueenNearKing = makeScore(6, 6);

// Passed-pawn terms by rank counted from the pawn's side (index 0 = rank 1),
// endgame half only.
constexpr int Unstoppable[8] = {0, 400, 400, 480, 560, 640, 800, 0};
constexpr int PathFreeOfOwn[8] = {0, 0, 0, 2, 3, 4, 5, 0};
constexpr int PathFreeOfEnemy[8] = {0, 0, 0, 4, 6, 8, 10, 0};
constexpr int PathSafe[8] = {0, 0, 0, 10, 20, 30, 50, 0};
constexpr int RookPawnAgainstKnights[8] = {0, 2, 2, 4, 8, 16, 32, 0};
constexpr PackedScore OwnRookBehindPasser = makeScore(20, 10);
constexpr PackedScore EnemyRookBehindPasser = makeScore(0, 15);

// Fixed patterns, middle-game half only.
constexpr int TrappedBishop = 50;
constexpr int ShutInBishop = 30;
constexpr int TrappedRook = 30;

// Outpost squares seen from White: files b to g of ranks 4 to 6.
constexpr Bitboard WhiteOutposts =
    (rankBits(3) | rankBits(4) | rankBits(5)) & ~FileABits & ~FileHBits;

constexpr Bitboard setOf(Square a, Square b, Square c = NoSquare) {
  return bitOf(a) | bitOf(b) | (c == NoSquare ? 0 : bitOf(c));
}

constexpr bool hasTwoOrMore(Bitboard b) { return (b & (b - 1)) != 0; }

template <Colour Us>
constexpr int code(PieceType type) {
  return pieceCode(type, Us);
}

// Working sets shared by the steps, indexed by colour.
struct PieceState {
  Bitboard occupied;
  Bitboard pawnAttacks[2];
  Bitboard kingZone[2];    // squares around each colour's king
  Bitboard attackedBy[2];  // grows as each piece kind is scored
  Bitboard area[2];        // mobility area of the piece kind being scored
  Bitboard all[2];         // final attacks, king zone included
  int zoneAttackers[2];    // attack of each colour on the enemy king
  int zoneWeight[2];
};

// Collects the terms as White minus Black, and per term when tracing.
template <bool Trace>
struct TermSink {
  PackedScore total;
  PieceTrace* trace;
};

template <Colour Us, bool Trace>
inline void addTerm(TermSink<Trace>& sink, PieceTerm term, PackedScore value) {
  sink.total += Us == White ? value : -value;
  if constexpr (Trace) sink.trace->terms[term][Us] += value;
}

// Inlined into both evaluation variants, so that the working sets stay in
// registers instead of being written out for a call and read back.
[[gnu::always_inline]] inline void initState(const Position& pos, PieceState& st) {
  st.occupied = occupancy(pos);
  st.pawnAttacks[White] = pawnAttackSet<White>(pos.pieces[WhitePawn]);
  st.pawnAttacks[Black] = pawnAttackSet<Black>(pos.pieces[BlackPawn]);
  for (int c = White; c <= Black; ++c) {
    st.kingZone[c] = KingAttacks[pos.kingSquare[c]];
    st.attackedBy[c] = st.pawnAttacks[c];
  }
  for (int c = White; c <= Black; ++c) {
    bool pawnsTouch = (st.pawnAttacks[c] & st.kingZone[c ^ 1]) != 0;
    st.zoneAttackers[c] = 0;
    st.zoneWeight[c] = pawnsTouch ? PawnZoneWeight : 0;
  }
}

// Squares a piece may count for mobility: not its own side's, and not attacked
// by what the enemy has collected so far. Called before the minor pieces, the
// rooks and the queens, so each kind avoids the attacks of cheaper enemy pieces.
void fixMobilityAreas(const Position& pos, PieceState& st) {
  st.area[White] = ~pos.pieces[White] & ~st.attackedBy[Black];
  st.area[Black] = ~pos.pieces[Black] & ~st.attackedBy[White];
}

// Pawns of Us that are themselves defended and attack two enemy pieces (the king
// counts). A pawn of Us on s attacks t exactly when a pawn of Them on t would
// attack s, so the squares that see two targets are those attacked from the
// targets both towards file a and towards file h.
template <Colour Us, bool Trace>
void scorePawnForks(const Position& pos, const PieceState& st, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard targets = pos.pieces[Them] & ~pos.pieces[code<Them>(Pawn)];
  const Bitboard forks = pos.pieces[code<Us>(Pawn)] & st.pawnAttacks[Us] &
                         pawnAttacksWest<Them>(targets) & pawnAttacksEast<Them>(targets);
  if (forks) addTerm<Us>(sink, TermForks, PawnFork * popCount(forks));
}

// Mobility, king-zone and enemy-pawn terms that every piece kind shares; the
// attacks join the colour's attacked-by set.
template <Colour Us, bool Trace>
void scoreActivity(const Position& pos, PieceState& st, TermSink<Trace>& sink, Bitboard attacks,
                   PackedScore mobility, int zoneWeight) {
  constexpr Colour Them = opposite(Us);
  addTerm<Us>(sink, TermMobility, mobility * popCount(attacks & st.area[Us]));
  // Counted as 0 or 1 rather than branched on: which pieces touch the king zone
  // or an enemy pawn varies too much from one evaluation to the next to predict.
  const int touchesZone = (attacks & st.kingZone[Them]) != 0;
  st.zoneAttackers[Us] += touchesZone;
  st.zoneWeight[Us] += touchesZone * zoneWeight;
  const int attacksPawn = (attacks & pos.pieces[code<Them>(Pawn)]) != 0;
  addTerm<Us>(sink, TermPawnAttacks, AttacksEnemyPawn * attacksPawn);
  st.attackedBy[Us] |= attacks;
}

// The shared terms of every slider of one kind; Attacks gives its attack set.
template <Colour Us, Bitboard (*Attacks)(Square, Bitboard), bool Trace>
void scoreSliders(const Position& pos, PieceState& st, TermSink<Trace>& sink, Bitboard sliders,
                  PackedScore mobility, int zoneWeight) {
  for (Bitboard b = sliders; b;)
    scoreActivity<Us>(pos, st, sink, Attacks(popLowest(b), st.occupied), mobility, zoneWeight);
}

// Own-pawn-defended squares in Us's outpost zone.
template <Colour Us>
Bitboard outpostSquares(const PieceState& st) {
  return st.pawnAttacks[Us] & relativeSet<Us>(WhiteOutposts);
}

template <Colour Us, bool Trace>
void scoreKnights(const Position& pos, PieceState& st, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard knights = pos.pieces[code<Us>(Knight)];
  const Bitboard forkTargets =
      pos.pieces[code<Them>(King)] | pos.pieces[code<Them>(Queen)] | pos.pieces[code<Them>(Rook)];
  for (Bitboard b = knights; b;) {
    Square s = popLowest(b);
    Bitboard attacks = KnightAttacks[s];
    scoreActivity<Us>(pos, st, sink, attacks, KnightMobility, KnightZoneWeight);
    if (hasTwoOrMore(attacks & forkTargets)) addTerm<Us>(sink, TermForks, KnightFork);
  }
  const Bitboard theirPawns = pos.pieces[code<Them>(Pawn)];
  for (Bitboard b = knights & outpostSquares<Us>(st); b;) {
    Square s = popLowest(b);
    PackedScore outpost = KnightOutpost;
    if (fileOf(s) == 3 || fileOf(s) == 4) outpost += OutpostCentreFile;
    if (relativeRank<Us>(s) == 4) outpost += OutpostFifthRank;
    if (!(passedPawnMask[Us][s] & theirPawns)) outpost += OutpostUnchallenged;
    addTerm<Us>(sink, TermOutposts, outpost);
  }
}

template <Colour Us, bool Trace>
void scoreBishops(const Position& pos, PieceState& st, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard bishops = pos.pieces[code<Us>(LightBishop)] | pos.pieces[code<Us>(DarkBishop)];
  scoreSliders<Us, bishopAttacks>(pos, st, sink, bishops, BishopMobility, BishopZoneWeight);
  const Bitboard theirPawns = pos.pieces[code<Them>(Pawn)];
  for (Bitboard b = bishops & outpostSquares<Us>(st); b;) {
    if (!(passedPawnMask[Us][popLowest(b)] & theirPawns))
      addTerm<Us>(sink, TermOutposts, BishopOutpost);
  }
}

// Bonuses of the pieces on files without own pawns: half-open, fully open extra,
// and near the enemy king when the side has the force to attack it. Such pieces
// are few, so each set is walked bit by bit.
template <Colour Us, bool Trace>
void scoreFiles(const Position& pos, const MaterialEntry& material, const PawnEntry& pawns,
                Bitboard pieces, PieceTerm term, PackedScore halfOpen, PackedScore open,
                PackedScore nearKing, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard onHalfOpen = pieces & ~squaresOfFiles(pawns.pawnFiles[Us]);
  if (!onHalfOpen) return;
  PackedScore bonus = 0;
  for (Bitboard b = onHalfOpen; b; b &= b - 1) bonus += halfOpen;
  for (Bitboard b = onHalfOpen & ~squaresOfFiles(pawns.pawnFiles[Them]); b; b &= b - 1)
    bonus += open;
  if (material.flags[Us] & HasAttackForce) {
    const Square king = pos.kingSquare[Them];
    const Bitboard nearFiles = FileMask[king] | AdjacentFiles[fileOf(king)];
    for (Bitboard b = onHalfOpen & nearFiles; b; b &= b - 1) bonus += nearKing;
  }
  addTerm<Us>(sink, term, bonus);
}

template <Colour Us, bool Trace>
void scoreRooks(const Position& pos, const MaterialEntry& material, const PawnEntry& pawns,
                PieceState& st, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard rooks = pos.pieces[code<Us>(Rook)];
  scoreSliders<Us, rookAttacks>(pos, st, sink, rooks, RookMobility, RookZoneWeight);
  scoreFiles<Us>(pos, material, pawns, rooks, TermRookFiles, RookHalfOpenFile, RookOpenFile,
                 RookNearKing, sink);
  // Enemy king or pawns on the last two ranks make the seventh rank worth holding.
  const bool seventhTargets = (pos.pieces[code<Them>(King)] | pos.pieces[code<Them>(Pawn)]) &
                              relativeSet<Us>(rankBits(6) | rankBits(7));
  if (!seventhTargets) return;
  for (Bitboard b = rooks & relativeSet<Us>(rankBits(6)); b; b &= b - 1)
    addTerm<Us>(sink, TermSeventhRank, RookOnSeventh);
}

template <Colour Us, bool Trace>
void scoreQueens(const Position& pos, const MaterialEntry& material, const PawnEntry& pawns,
                 PieceState& st, TermSink<Trace>& sink) {
  const Bitboard queens = pos.pieces[code<Us>(Queen)];
  scoreSliders<Us, queenAttacks>(pos, st, sink, queens, QueenMobility, QueenZoneWeight);
  scoreFiles<Us>(pos, material, pawns, queens, TermQueenFiles, QueenHalfOpenFile, QueenOpenFile,
                 QueenNearKing, sink);
}

// Us's attack on the enemy king plus the enemy's shelter penalty, middle game
// only, and only for a side with the force to press an attack.
template <Colour Us, bool Trace>
void scoreKingAttack(const MaterialEntry& material, const PawnEntry& pawns, const PieceState& st,
                     TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  if (!(material.flags[Us] & HasAttackForce)) return;
  const int attackers = std::min(st.zoneAttackers[Us], 15);
  const int attack = KingAttackScale[attackers] * st.zoneWeight[Us] >> 8;  // both are >= 0
  addTerm<Us>(sink, TermKingSafety, makeScore(attack + pawns.shelter[Them], 0));
}

// Terms of one passed pawn on s that depend on pieces and kings.
template <Colour Us>
PackedScore passedPawnBonus(const Position& pos, const PieceState& st, Square s) {
  constexpr Colour Them = opposite(Us);
  const int r = relativeRank<Us>(s);
  const Bitboard theirPieces =
      pos.pieces[Them] & ~pos.pieces[code<Them>(Pawn)] & ~pos.pieces[code<Them>(King)];
  int eg = 0;
  if (!theirPieces) {
    const bool caught = pawnSquareMask[Us][s][pos.sideToMove] & bitOf(pos.kingSquare[Them]);
    const bool escorted = keySquareMask[Us][s] & bitOf(pos.kingSquare[Us]);
    if (!caught || escorted) eg += Unstoppable[r];
  }
  const Bitboard ahead = forwardFileMask[Us][s];
  if (!(ahead & pos.pieces[Us])) eg += PathFreeOfOwn[r];
  if (!(ahead & pos.pieces[Them])) eg += PathFreeOfEnemy[r];
  if (!(ahead & st.all[Them] & ~st.all[Us])) eg += PathSafe[r];
  if ((fileOf(s) == 0 || fileOf(s) == 7) && !(theirPieces & ~pos.pieces[code<Them>(Knight)]))
    eg += RookPawnAgainstKnights[r];

  PackedScore bonus = makeScore(0, eg);
  const Bitboard behind = forwardFileMask[Them][s];
  if (behind & pos.pieces[code<Us>(Rook)]) bonus += OwnRookBehindPasser;
  if (behind & pos.pieces[code<Them>(Rook)]) bonus -= EnemyRookBehindPasser;
  return bonus;
}

template <Colour Us, bool Trace>
void scorePassedPawns(const Position& pos, const PawnEntry& pawns, const PieceState& st,
                      TermSink<Trace>& sink) {
  const Bitboard ownPawns = pos.pieces[code<Us>(Pawn)];
  for (Bitboard files = pawns.passedFiles[Us]; files;) {
    const Bitboard onFile = ownPawns & FileMask[popLowest(files)];
    // Only a colliding pawn-table entry can name a file without our pawn.
    if (!onFile) continue;
    const Square s = Us == White ? highestSquare(onFile) : lowestSquare(onFile);
    addTerm<Us>(sink, TermPassedPawns, passedPawnBonus<Us>(pos, st, s));
  }
}

// Bishops trapped behind enemy pawns or shut in by their own centre pawn, and
// rooks boxed in by their king; each pattern counts once. Most positions have no
// bishop on a pattern square and no king where it can box a rook in, so these
// two tests come first.
template <Colour Us, bool Trace>
void scorePatterns(const Position& pos, TermSink<Trace>& sink) {
  constexpr Colour Them = opposite(Us);
  const Bitboard bishops = pos.pieces[code<Us>(LightBishop)] | pos.pieces[code<Us>(DarkBishop)];
  const Bitboard king = pos.pieces[code<Us>(King)];
  const auto on = [](Bitboard b, Square s) { return (b & relativeSet<Us>(bitOf(s))) != 0; };
  const auto onAny = [](Bitboard b, Bitboard set) { return (b & relativeSet<Us>(set)) != 0; };

  int mg = 0;
  if (onAny(bishops, setOf(A6, A7, B8) | setOf(H6, H7, G8) | setOf(C1, F1))) {
    const Bitboard ownPawns = pos.pieces[code<Us>(Pawn)];
    const Bitboard theirPawns = pos.pieces[code<Them>(Pawn)];
    if ((on(bishops, A6) && on(theirPawns, B5)) || (on(bishops, A7) && on(theirPawns, B6)) ||
        (on(bishops, B8) && on(theirPawns, C7)))
      mg -= TrappedBishop;
    if ((on(bishops, H6) && on(theirPawns, G5)) || (on(bishops, H7) && on(theirPawns, G6)) ||
        (on(bishops, G8) && on(theirPawns, F7)))
      mg -= TrappedBishop;
    if (on(bishops, C1) && on(ownPawns, D2) && on(occupancy(pos), D3)) mg -= ShutInBishop;
    if (on(bishops, F1) && on(ownPawns, E2) && on(occupancy(pos), E3)) mg -= ShutInBishop;
  }
  if (onAny(king, setOf(B1, C1)) && onAny(pos.pieces[code<Us>(Rook)], setOf(A1, B1, A2)))
    mg -= TrappedRook;
  if (onAny(king, setOf(F1, G1)) && onAny(pos.pieces[code<Us>(Rook)], setOf(G1, H1, H2)))
    mg -= TrappedRook;
  if (mg) addTerm<Us>(sink, TermPatterns, makeScore(mg, 0));
}

// The steps in their fixed order: the order decides which enemy attacks the
// rook and queen mobility areas leave out.
template <bool Trace>
PackedScore scorePieces(const Position& pos, const MaterialEntry& material, const PawnEntry& pawns,
                        PieceTrace* trace) {
  PieceState st;
  TermSink<Trace> sink{0, trace};
  initState(pos, st);
  scorePawnForks<White>(pos, st, sink);
  scorePawnForks<Black>(pos, st, sink);

  fixMobilityAreas(pos, st);
  scoreKnights<White>(pos, st, sink);
  scoreKnights<Black>(pos, st, sink);
  scoreBishops<White>(pos, st, sink);
  scoreBishops<Black>(pos, st, sink);

  fixMobilityAreas(pos, st);
  scoreRooks<White>(pos, material, pawns, st, sink);
  scoreRooks<Black>(pos, material, pawns, st, sink);

  fixMobilityAreas(pos, st);
  scoreQueens<White>(pos, material, pawns, st, sink);
  scoreQueens<Black>(pos, material, pawns, st, sink);

  st.all[White] = st.attackedBy[White] | st.kingZone[White];
  st.all[Black] = st.attackedBy[Black] | st.kingZone[Black];
  scoreKingAttack<White>(material, pawns, st, sink);
  scoreKingAttack<Black>(material, pawns, st, sink);
  scorePassedPawns<White>(pos, pawns, st, sink);
  scorePassedPawns<Black>(pos, pawns, st, sink);
  scorePatterns<White>(pos, sink);
  scorePatterns<Black>(pos, sink);
  return sink.total;
}

// The piece terms, where most of the engine's population counts are, in two
// compiled forms: for any processor, and for one with the population-count
// instruction. Each has every step inlined, so that the instruction reaches
// them all.
[[gnu::flatten]] PackedScore scorePiecesPortably(const Position& pos,
                                                 const MaterialEntry& material,
                                                 const PawnEntry& pawns) {
  return scorePieces<false>(pos, material, pawns, nullptr);
}

VELL_WITH_POPCOUNT_INSTRUCTION [[gnu::flatten]] PackedScore scorePiecesWithPopCount(
    const Position& pos, const MaterialEntry& material, const PawnEntry& pawns) {
  return scorePieces<false>(pos, material, pawns, nullptr);
}

using PieceScorer = PackedScore (*)(const Position&, const MaterialEntry&, const PawnEntry&);
PieceScorer pieceScorer = scorePiecesPortably;

}  // namespace

void usePopCountInstruction(bool use) {
  pieceScorer = use && PopCountChosenAtStartup ? scorePiecesWithPopCount : scorePiecesPortably;
}

PackedScore evaluatePieces(const Position& pos, const MaterialEntry& material,
                           const PawnEntry& pawns) {
  return pieceScorer(pos, material, pawns);
}

PackedScore evaluatePieces(const Position& pos, const MaterialEntry& material,
                           const PawnEntry& pawns, PieceTrace& trace) {
  return scorePieces<true>(pos, material, pawns, &trace);
}
