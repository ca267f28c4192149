// Piece terms: mobility, outposts, forks, files, king attack and shelter, the
// passed-pawn terms that depend on pieces and kings, and fixed patterns.
#pragma once

#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "board/score.h"

// The groups of piece terms a trace records.
enum PieceTerm : int {
  TermMobility,
  TermPawnAttacks,  // pieces that attack an enemy pawn
  TermForks,        // pawn and knight forks
  TermOutposts,
  TermRookFiles,
  TermSeventhRank,
  TermQueenFiles,
  TermKingSafety,  // attack on the enemy king plus the enemy's shelter penalty
  TermPassedPawns,
  TermPatterns,  // trapped and shut-in bishops, trapped rooks
  PieceTermCount
};

inline constexpr const char* PieceTermNames[PieceTermCount] = {
    "mobility", "pawn attacks", "forks",       "outposts",     "rook files",
    "7th rank", "queen files",  "king attack", "passed pawns", "patterns"};

// Every piece term per colour, each from that colour's own point of view
// (the piece score is the White column minus the Black column).
struct PieceTrace {
  PackedScore terms[PieceTermCount][2];
};

// Sum of all piece terms, White's point of view. With a trace, also records
// each term group; the trace must start zeroed. Without one, the terms come from
// the compiled form that usePopCountInstruction chose.
PackedScore evaluatePieces(const Position& pos, const MaterialEntry& material,
                           const PawnEntry& pawns);
PackedScore evaluatePieces(const Position& pos, const MaterialEntry& material,
                           const PawnEntry& pawns, PieceTrace& trace);

// Chooses the form of the piece terms compiled for processors with the
// population-count instruction, where the build has one (start-up passes
// processorHasPopCount()), or the form for any processor. Both give the same terms.
void usePopCountInstruction(bool use);
