// Why a move earns its mark, in a player's words: read from the engine's line
// after the move played and its line after the best move, and from the board
// (exchanges, attacks, defences, pins), never guessed. The annotated game, its
// JSON and the page all take their words from here.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "tools/review/analysis.h"
#include "tools/review/reasonrecord.h"
#include "tools/review/review.h"
#include "tools/review/tactics.h"

// A judged move and the engine's lines around it.
struct MoveLines {
  int moveNumber;     // the full-move number of the move played
  SearchLine best;    // the best move and its line, scored for the mover
  SearchLine played;  // the move played and its sequel, scored for the mover
  Mark mark;          // the move's
  Mark previousMark;  // the opponent's move before it (None when there is none)
};

// The reason for lines.mark, from the position before the move, read from at
// most ShortLinePlies of each line. A blunder or
// a mistake always gets one (ReasonKind::Positional at least); an inaccuracy
// only a concrete one; an unmarked move none.
Reason explainMove(const Position& before, const MoveLines& lines);

// The words for a best move that gives up material by exchange and wins it
// back or more in its own line (scored for the mover), or mates: "Brilliant:
// gives up the bishop on h7 and wins back more: 18... Kxh7 19. Qxd8."; empty
// when the line shows no such sacrifice.
std::string brilliantText(const Position& before, int moveNumber, const SearchLine& line);

// Fills each judged move's reason, and its good move with the words, from the
// records its moves were judged from (the lines of record k-1 for move k).
void explainMoves(const ReviewGame& game, const std::vector<PositionRecord>& records,
                  std::vector<MoveReview>& moves);

// The words for the one move that keeps the evaluation.
inline constexpr const char* OnlyMoveText = "Only move.";

// "allowsMate", "missesMate", "losesMaterial", "missesMaterial", "tactic",
// "missedWin", "positional"; "" for none.
const char* reasonName(ReasonKind kind);
// "fork", "pin", "discoveredAttack", "undefended"; "" for none.
const char* tacticName(TacticKind kind);
// "only", "brilliant"; "" for none.
const char* goodName(GoodMove good);
// The NAG: 1 (!) for the only move, 3 (!!) for a brilliant one; 0 for none.
int goodNag(GoodMove good);
