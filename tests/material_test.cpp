// Material balance, phase, scale rules, flags and the material cache.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/material.h"

namespace {

MaterialCache cache;

MaterialEntry freshEntry(const char* fen) {
  Position pos;
  setupPosition(pos, fen);
  MaterialEntry entry{};
  computeMaterial(pos, entry);
  return entry;
}

struct MaterialCase {
  const char* fen;
  int phase;
  int score;
  int scale;
  int strongSide;
  int whiteFlags;
  int blackFlags;
};

constexpr MaterialCase MaterialCases[] = {
    // Balance 0 picks Black's scale.
    {StartFen, 32, 0, 128, StrongSideBlack, HasAttackForce, HasAttackForce},
    // Value 268 but a lone knight cannot win.
    {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, 0, 0, StrongSideWhite, 0, 0},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, 95, 128, StrongSideWhite, SameColourBishopsOnly | LonePawn, 0},
    // Exchange up without pawns: value 204 at scale 64.
    {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 4, 102, 64, StrongSideWhite, 0, 0},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", 2, 0, 0, StrongSideWhite, 0, 0},
    // Value 443 at scale 64 truncates to 221; the mirrored case truncates towards zero.
    {"4k3/4p3/8/8/8/8/8/1N2KN2 w - - 0 1", 2, 221, 64, StrongSideWhite, 0, SameColourBishopsOnly},
    {"1n2kn2/8/8/8/8/8/4P3/4K3 w - - 0 1", 2, -221, 64, StrongSideBlack, SameColourBishopsOnly, 0},
    // Black's dark-square bishop missing: White keeps the bishop pair.
    {"rnbqk1nr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 31, 370, 128, StrongSideWhite,
     HasAttackForce, HasAttackForce},
    // Bishops of one square colour, with pawns; a lone queen is no attack force.
    {"4k3/pp6/8/8/8/8/P7/2B1KB2 w - - 0 1", 2, 540, 128, StrongSideWhite, 0, SameColourBishopsOnly},
    {"4k3/8/8/8/8/8/P7/4KB2 w - - 0 1", 1, 388, 128, StrongSideWhite, SameColourBishopsOnly, 0},
    {"3qk3/8/8/8/8/8/8/1N2K3 w - - 0 1", 7, -651, 128, StrongSideBlack, 0, 0},
    // With eight pawns each the knight gains 15 and the rook loses 15, untapered.
    {"4k2r/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1", 4, -149, 128, StrongSideBlack, 0, 0},
};

TEST(Material, EntryFieldsForKnownConfigurations) {
  for (const MaterialCase& c : MaterialCases) {
    const MaterialEntry e = freshEntry(c.fen);
    EXPECT_EQ(e.phase, c.phase) << c.fen;
    EXPECT_EQ(e.score, c.score) << c.fen;
    EXPECT_EQ(e.scale, c.scale) << c.fen;
    EXPECT_EQ(e.strongSide, c.strongSide) << c.fen;
    EXPECT_EQ(e.flags[White], c.whiteFlags) << c.fen;
    EXPECT_EQ(e.flags[Black], c.blackFlags) << c.fen;
  }
}

// Counts: pawns, knights, light bishops, dark bishops, rooks, queens.
struct ScaleCase {
  MaterialCounts own;
  MaterialCounts opp;
  int expected;
};

constexpr ScaleCase ScaleCases[] = {
    {{0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},      // lone minor
    {{1, 1, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}, 104},    // minor and pawn: (16 - 3) * 8
    {{0, 1, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, 16},     // two minors against one: (4 - 2) * 8
    {{1, 2, 1, 0, 0, 0}, {3, 1, 0, 1, 0, 0}, 116},    // three minors against two, pawn: (32 - 3) * 4
    {{1, 2, 1, 0, 0, 0}, {1, 1, 0, 1, 0, 0}, 128},    // ... the same with one enemy pawn
    {{0, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, 24},     // rook and minor against rook: (4 - 1) * 8
    {{0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 2, 0}, 32},     // queen and minor against two rooks
    {{1, 1, 1, 0, 2, 0}, {2, 1, 0, 0, 2, 0}, 120},    // two rooks and two minors against two rooks and one
    {{1, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 0, 0}, 120},    // exchange up with a pawn: (16 - 1) * 8
    {{0, 1, 0, 0, 2, 0}, {2, 2, 0, 0, 1, 0}, 88},     // exchange up, more pieces: (24 - 2) * 4
    {{0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 0}, 0},      // equal single minors
    {{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 0}, 32},
    {{0, 1, 1, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, 4},      // equal pairs of minors
    {{0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1}, 128},    // equal majors
    {{0, 2, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, 24},     // two minors against a rook: (4 - 1) * 8
    {{1, 2, 1, 0, 0, 0}, {2, 1, 0, 0, 1, 0}, 120},    // three minors against rook and minor: (32 - 2) * 4
    {{0, 1, 1, 0, 1, 0}, {0, 0, 0, 0, 2, 0}, 96},     // two minors and rook against two rooks: 24 * 4
    {{0, 2, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 64},     // two knights against a pawn
    {{1, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 128},    // two knights and a pawn win
    {{0, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 128},    // bishop and knight win
    {{2, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 128},    // two pawns: no scaling
    {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, 128},    // more than two units up
    {{0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 128},    // behind in pieces
};

TEST(Material, ScaleRules) {
  for (const ScaleCase& c : ScaleCases) {
    EXPECT_EQ(materialScale(c.own, c.opp), c.expected)
        << "own P" << c.own.pawns << " N" << c.own.knights << " B" << c.own.lightBishops << "/"
        << c.own.darkBishops << " R" << c.own.rooks << " Q" << c.own.queens << " against P" << c.opp.pawns
        << " N" << c.opp.knights << " B" << c.opp.lightBishops << "/" << c.opp.darkBishops << " R"
        << c.opp.rooks << " Q" << c.opp.queens;
  }
}

// FEN text of a board given as 64 characters, a8..h8 first, '.' for empty.
std::string boardFen(const std::string& board) {
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[8 * row + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (row < 7) fen += '/';
  }
  return fen + " w - - 0 1";
}

// Material configurations drawn from the back-rank pieces (each present or not)
// and zero to four pawns per side, kings always on e1 and e8.
std::vector<std::string> materialFens(int count) {
  std::vector<std::string> fens;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < count; ++i) {
    std::string board(64, '.');
    const char* backRank = "rnbqkbnr";
    for (int file = 0; file < 8; ++file) {
      if (file == 4 || next() % 2) board[file] = backRank[file];
      if (file == 4 || next() % 2) board[56 + file] = char(backRank[file] - 'a' + 'A');
    }
    for (int file = 0, n = next() % 5; file < n; ++file) board[8 + file] = 'p';
    for (int file = 0, n = next() % 5; file < n; ++file) board[48 + file] = 'P';
    fens.push_back(boardFen(board));
  }
  return fens;
}

// The material with colours swapped: ranks reversed and letter case swapped.
std::string flipFen(const std::string& fen) {
  const std::string placement = fen.substr(0, fen.find(' '));
  std::string flipped;
  size_t start = 0;
  while (true) {
    const size_t slash = placement.find('/', start);
    std::string row = placement.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (char& c : row) c = std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
    flipped = flipped.empty() ? row : row + "/" + flipped;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return flipped + " b - - 0 1";
}

// Swapping the colours swaps the flags and negates the score, up to the one
// centipawn that rounding the blend towards minus infinity may cost.
TEST(Material, ColourFlipMirrorsTheEntry) {
  for (const std::string& fen : materialFens(500)) {
    const MaterialEntry e = freshEntry(fen.c_str()), f = freshEntry(flipFen(fen).c_str());
    EXPECT_LE(std::abs(e.score + f.score), 1) << fen;
    EXPECT_EQ(e.phase, f.phase) << fen;
    EXPECT_EQ(e.flags[White], f.flags[Black]) << fen;
    EXPECT_EQ(e.flags[Black], f.flags[White]) << fen;
    if (e.score != 0) {
      EXPECT_NE(e.strongSide, f.strongSide) << fen;
      EXPECT_EQ(e.scale, f.scale) << fen;
    }
  }
}

TEST(Material, ProbeMatchesFreshComputation) {
  const std::vector<std::string> fens = materialFens(4000);
  Position pos;
  setupPosition(pos, StartFen);
  const MaterialEntry start = freshEntry(StartFen);
  EXPECT_EQ(std::memcmp(&probeMaterial(pos, cache), &start, sizeof start), 0);
  for (const std::string& fen : fens) {
    setupPosition(pos, fen.c_str());
    ASSERT_NE(pos.pieces[WhiteKing], 0u) << "refused: " << fen;
    const MaterialEntry fresh = freshEntry(fen.c_str());
    ASSERT_EQ(std::memcmp(&probeMaterial(pos, cache), &fresh, sizeof fresh), 0) << fen;
  }
  setupPosition(pos, StartFen);
  EXPECT_EQ(std::memcmp(&probeMaterial(pos, cache), &start, sizeof start), 0);
}

}  // namespace
