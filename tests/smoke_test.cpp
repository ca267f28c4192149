/*
 * Checks that popCount finds 32 light squares, half the board.
 */
#include <gtest/gtest.h>
#include "board/types.h"
TEST(Types, PopCount) { EXPECT_EQ(popCount(LightSquares), 32); }
