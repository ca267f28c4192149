// What a review step and a tried move share: the game replayed to a position,
// a line of moves written out, and a move weighed against the engine's best in
// one search.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "tools/review/analysis.h"
#include "tools/review/review.h"

// The game's position after index moves (0..the game's length), with the keys
// of those before it that stand twice in the game so far, so that the search
// scores a third occurrence as a draw and a second one on the board. The state
// is shared: valid until the next call.
GameState& replayTo(const ReviewGame& game, int index);

// The line's first moves from pos in SAN and UCI, up to ShortLinePlies and up to
// a move that is not legal where it stands (the table may have given the line's
// tail).
void describeLine(const Position& pos, const std::vector<Move>& line, bool chess960,
                  std::vector<std::string>& san, std::vector<std::string>* uci = nullptr);

// A move and the engine's best, scored in the same search of their position,
// for the side to move there.
struct Weighing {
  int bestScore;     // the better of the two
  int playedScore;
  int againstScore;  // the move weighed against, its own
  std::vector<Move> bestLine;    // from the search that found the best move
  std::vector<Move> playedLine;  // the move and the search's expected sequel
  int looks;                     // searches made: 0 when played is best
};

// The limit of a deeper look: look.factor times the nodes or the time, or
// look.extraPlies more plies; by default the first of ConfirmationLooks.
ReviewLimit deeperLimit(const ReviewLimit& limit,
                        const ConfirmationLook& look = ConfirmationLooks[0]);

// Weighs played against best, the first line of a search of pos under limit:
// one search with the root restricted to the two, the deeper looks of
// ConfirmationLooks while the one before finds a drop in their range, and the
// search for a better move that VerifyFactor describes.
Weighing weighMove(const Position& pos, Move played, const SearchLine& best,
                   const ReviewLimit& limit);
