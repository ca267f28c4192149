// Static exchange values of single moves in small positions.
#include "board/see.h"

#include <gtest/gtest.h>

#include "board_helpers.h"

namespace {

// One move and the value see must return for it, from the side of the player making the move, with
// a pawn worth 100.
struct SeeCase {
  const char* name;
  const char* fen;
  Square from, to;
  // Passed on as the third argument of makeMoveCode: a move kind, or the new piece for a
  // promotion.
  int kind;
  int expected;
};

}  // namespace

TEST(See, ExchangeValues) {
  const SeeCase cases[] = {
      {"pawn takes undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", E4, D5, MoveKindNormal,
       300},
      {"queen takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", D1, D5,
       MoveKindNormal, -900},
      {"pawn trade backed by a knight", "4k3/8/2p5/3p4/4PN2/8/8/4K3 w - - 0 1", E4, D5,
       MoveKindNormal, 100},
      {"rook takes pawn defended by knight, rook doubled behind",
       "4k3/8/1n6/3p4/8/8/3R4/3RK3 w - - 0 1", D2, D5, MoveKindNormal, -400},
      {"quiet move to an unattacked square", StartFen, G1, F3, MoveKindNormal, 0},
      {"quiet move into a pawn's attack", "4k3/8/3p4/8/8/1N6/8/4K3 w - - 0 1", B3, C5,
       MoveKindNormal, -300},
      {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, G1, MoveKindCastle, 0},
      {"en passant, even onto a defended square", "3rk3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6,
       MoveKindEnPassant, 100},
      {"king takes undefended pawn", "6k1/8/8/8/8/8/4p3/4K3 w - - 0 1", E1, E2, MoveKindNormal,
       100},
      {"king takes defended pawn", "4r1k1/8/8/8/8/8/4p3/4K3 w - - 0 1", E1, E2, MoveKindNormal,
       -9900},
      // A slider behind the king is not found once the king has captured.
      {"no x-ray behind a king", "4k3/8/8/8/3n4/4K3/8/6b1 w - - 0 1", E3, D4, MoveKindNormal, 300},
      {"x-ray queen behind bishop", "3rk3/8/8/3n4/2B5/1Q6/8/4K3 w - - 0 1", C4, D5, MoveKindNormal,
       300},
      {"x-ray bishop behind pawn", "4k3/8/1n6/3p4/4P3/5B2/8/4K3 w - - 0 1", E4, D5, MoveKindNormal,
       100},
      {"light-square bishop defends", "4k3/5b2/8/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveKindNormal,
       -900},
      {"dark-square bishop defends", "4k3/8/5b2/8/3p4/8/8/3QK3 w - - 0 1", D1, D4, MoveKindNormal,
       -900},
      // Counted as a pawn move: valuing the new queen would make the knight's
      // recapture worth taking and the result negative.
      {"capture promotion valued as a pawn capture", "r3k3/1P6/1n6/8/8/8/8/4K3 w - - 0 1", B7, A8,
       WhiteQueen, 500},
      // The line through the mover's square opens for the recapture.
      {"pawn push uncovers a rook behind it", "4k3/8/8/4P3/8/8/7K/4r3 w - - 0 1", E5, E6,
       MoveKindNormal, -100},
      // A recapturer worth exactly what the first capture gained is answered.
      {"queen takes rook, the rooks trade after", "3rk3/8/8/3r3R/8/8/8/3QK3 w - - 0 1", D1, D5,
       MoveKindNormal, 0},
      {"black side: pawn takes defended rook", "4k3/8/8/3p4/4R3/5P2/8/4K3 b - - 0 1", D5, E4,
       MoveKindNormal, 500},
  };
  for (const SeeCase& c : cases) {
    Position pos = positionFrom(c.fen);
    ASSERT_TRUE(pos.pieces[WhiteKing] && pos.pieces[BlackKing]) << c.name << ": set-up refused";
    const Position before = pos;
    EXPECT_EQ(see(pos, makeMoveCode(c.from, c.to, c.kind)), c.expected) << c.name;
    EXPECT_TRUE(samePosition(pos, before)) << c.name;
  }
}
