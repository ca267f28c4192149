// Pawn structure, king shelter and storm, and the pawn cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "board/position.h"
#include "eval/pawns.h"

namespace {

PawnCache cache;

PawnEntry freshEntry(const Position& pos) {
  PawnEntry entry{};
  computePawns(pos, entry);
  return entry;
}

// The same position with the colours swapped and the board turned top to bottom.
std::string flipFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling;
  in >> placement >> side >> castling;
  std::string flipped;
  std::istringstream rows(placement);
  for (std::string row; std::getline(rows, row, '/');) {
    for (char& c : row) c = std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
    flipped = flipped.empty() ? row : row + "/" + flipped;
  }
  std::string rights;
  for (char c : std::string("KQkq")) {
    const char mirrored = std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
    if (castling.find(mirrored) != std::string::npos) rights += c;
  }
  if (rights.empty()) rights = "-";
  return flipped + (side == "w" ? " b " : " w ") + rights + " - 0 1";
}

struct PawnCase {
  const char* fen;
  int mg;
  int eg;
  int whiteShelter;
  int blackShelter;
  int whitePassed;  // passed-file bits
  int blackPassed;
};

constexpr PawnCase PawnCases[] = {
    // Every pawn has a neighbour; the shields are perfect.
    {StartFen, 0, 0, 10, 10, 0, 0},
    // Passed and isolated e5: (20, 30) - (0, 5) - 16 + 15.
    {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", 20, 24, 110, 115, 0x10, 0},
    // Doubled e-pawns: only e2 is doubled, only e3 is passed.
    {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", -9, -11, 60, 115, 0x10, 0},
    // e3 is backward against d5; d5 guards e4 and is isolated.
    {"4k3/8/8/3p4/8/4P3/8/4K3 w - - 0 1", -8, -12, 75, 100, 0, 0},
    // d5 is a candidate backed by c4 (which is passed); e6 is isolated.
    {"4k3/8/4p3/3P4/2P5/8/8/4K3 w - - 0 1", 31, 60, 105, 75, 0x04, 0},
    // Advanced passers: g6 defended and beside h6, both on edge files, the enemy
    // king behind them; c5 blocked by the closed, isolated c6; d5 no candidate.
    {"8/8/2p3PP/2PP1P2/8/k7/8/7K w - - 0 1", 179, 288, 100, 105, 0xE0, 0},
    // Four islands of passed, isolated pawns.
    {"4k3/8/8/8/8/8/P1P1P1P1/4K3 w - - 0 1", -45, 31, 60, 115, 0x55, 0},
    // Shelters on the same wing, without castling rights.
    {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 0, 0, 10, 10, 0, 0},
    {"6k1/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", -2, -1, 15, 10, 0, 0},
    // Kings on opposite wings: a black pawn storming g4.
    {"1k6/8/8/8/6p1/8/5PPP/6K1 w - - 0 1", 3, 3, 50, 145, 0, 0},
    // Of two storming pawns on one file the nearer one counts.
    {"1k6/8/6p1/8/6p1/8/5PPP/6K1 w - - 0 1", 7, 21, 50, 145, 0, 0},
    // White may still castle: the better of e1, g1 and c1 counts. Against a
    // bare king all six pawns are passed.
    {"4k3/8/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1", 30, 170, 40, 115, 0xE7, 0},
    {"4k3/8/8/8/8/8/PPP2PPP/R3K2R w Q - 0 1", 30, 170, 60, 115, 0xE7, 0},
    {"4k3/8/8/8/8/8/PPP2PPP/R3K2R w - - 0 1", 30, 170, 85, 115, 0xE7, 0},
};

TEST(Pawns, EntryForKnownStructures) {
  Position pos;
  for (const PawnCase& c : PawnCases) {
    setupPosition(pos, c.fen);
    const PawnEntry e = freshEntry(pos);
    EXPECT_EQ(e.score, makeScore(c.mg, c.eg))
        << c.fen << ": got (" << mgScore(e.score) << ", " << egScore(e.score) << ")";
    EXPECT_EQ(e.shelter[White], c.whiteShelter) << c.fen;
    EXPECT_EQ(e.shelter[Black], c.blackShelter) << c.fen;
    EXPECT_EQ(e.passedFiles[White], c.whitePassed) << c.fen;
    EXPECT_EQ(e.passedFiles[Black], c.blackPassed) << c.fen;
  }
}

TEST(Pawns, PawnFilesAndShelterOfAnySquare) {
  Position pos;
  setupPosition(pos, "4k3/8/4p3/3P4/2P5/8/8/4K3 w - - 0 1");
  const PawnEntry e = freshEntry(pos);
  EXPECT_EQ(e.pawnFiles[White], 0x0C);
  EXPECT_EQ(e.pawnFiles[Black], 0x10);

  setupPosition(pos, "4k3/8/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1");
  EXPECT_EQ(kingShelter(pos, White, E1), 85);
  EXPECT_EQ(kingShelter(pos, White, G1), 40);  // 10 for the full shield, 30 for an empty storm
  EXPECT_EQ(kingShelter(pos, White, C1), 60);
  EXPECT_EQ(kingShelter(pos, White, A1), 30);  // two files only: 10 for the shield, 20 for the storm
}

// Random pawns on ranks 2 to 7, kings on their back ranks and, for a king on
// its home square, both rooks at home and random castling rights.
std::string randomPawnFen(uint32_t& seed) {
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::string board(64, '.');  // a8..h8 first
  for (int s = 8; s < 56; ++s) {
    const uint32_t r = next() % 8;
    if (r == 0) board[s] = 'p';
    if (r == 1) board[s] = 'P';
  }
  const int blackKing = next() % 2 ? 4 : int(next() % 8), whiteKing = next() % 2 ? 4 : int(next() % 8);
  board[blackKing] = 'k';
  board[56 + whiteKing] = 'K';
  if (blackKing == 4) board[0] = board[7] = 'r';
  if (whiteKing == 4) board[56] = board[63] = 'R';
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    for (int file = 0; file < 8; ++file) {
      const char c = board[8 * row + file];
      fen += c == '.' ? '1' : c;
    }
    if (row < 7) fen += '/';
  }
  const char* rights[] = {"-", "K", "Q", "KQ", "k", "q", "kq", "KQkq"};
  return fen + " w " + rights[next() % 8] + " - 0 1";
}

void expectMirrored(const std::string& fen) {
  Position pos, flipped;
  setupPosition(pos, fen.c_str());
  setupPosition(flipped, flipFen(fen).c_str());
  ASSERT_EQ(pos.pieces[WhiteKing] != 0, flipped.pieces[WhiteKing] != 0) << fen;
  const PawnEntry e = freshEntry(pos), f = freshEntry(flipped);
  EXPECT_EQ(f.score, -e.score) << fen;
  for (Colour us : {White, Black}) {
    EXPECT_EQ(f.shelter[us], e.shelter[opposite(us)]) << fen;
    EXPECT_EQ(f.passedFiles[us], e.passedFiles[opposite(us)]) << fen;
    EXPECT_EQ(f.pawnFiles[us], e.pawnFiles[opposite(us)]) << fen;
  }
}

TEST(Pawns, ColourFlipNegatesScoreAndSwapsSides) {
  for (const PawnCase& c : PawnCases) expectMirrored(c.fen);
  uint32_t seed = 77;
  for (int i = 0; i < 2000; ++i) expectMirrored(randomPawnFen(seed));
}

// The board turned left to right (file a becomes file h), without castling rights.
std::string mirrorFilesFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side;
  in >> placement >> side;
  std::string mirrored;
  std::istringstream rows(placement);
  for (std::string row; std::getline(rows, row, '/');) {
    std::string squares;
    for (char c : row) squares += std::isdigit(c) ? std::string(c - '0', '1') : std::string(1, c);
    std::reverse(squares.begin(), squares.end());
    mirrored += (mirrored.empty() ? "" : "/") + squares;
  }
  return mirrored + " " + side + " - - 0 1";
}

uint8_t reversedFiles(uint8_t files) {
  uint8_t reversed = 0;
  for (int f = 0; f < 8; ++f)
    if (files & (1 << f)) reversed |= uint8_t(1 << (7 - f));
  return reversed;
}

// Every pawn term is the same on mirrored files, so a structure and its left to
// right mirror score alike: a neighbour or span that wrapped from one edge file
// to the other would break this.
TEST(Pawns, FileMirrorKeepsTheScore) {
  uint32_t seed = 4242;
  for (int i = 0; i < 2000; ++i) {
    const std::string fen = randomPawnFen(seed);
    Position pos, mirrored;
    setupPosition(pos, fen.c_str());
    setupPosition(mirrored, mirrorFilesFen(fen).c_str());
    if (!pos.pieces[WhiteKing] || !mirrored.pieces[WhiteKing]) continue;
    const PawnEntry e = freshEntry(pos), m = freshEntry(mirrored);
    EXPECT_EQ(m.score, e.score) << fen;
    for (Colour us : {White, Black}) {
      EXPECT_EQ(m.passedFiles[us], reversedFiles(e.passedFiles[us])) << fen;
      EXPECT_EQ(m.pawnFiles[us], reversedFiles(e.pawnFiles[us])) << fen;
    }
  }
}

TEST(Pawns, ProbeMatchesFreshComputation) {
  Position pos;
  setupPosition(pos, StartFen);
  const PawnEntry start = freshEntry(pos);
  EXPECT_EQ(std::memcmp(&probePawns(pos, cache), &start, sizeof start), 0);
  uint32_t seed = 2024;
  int accepted = 0;
  const int count = 30000;
  for (int i = 0; i < count; ++i) {
    const std::string fen = randomPawnFen(seed);
    setupPosition(pos, fen.c_str());
    if (!pos.pieces[WhiteKing]) continue;  // refused, e.g. Black left in check
    ++accepted;
    const PawnEntry fresh = freshEntry(pos);
    ASSERT_EQ(std::memcmp(&probePawns(pos, cache), &fresh, sizeof fresh), 0) << fen;
  }
  EXPECT_GT(accepted, count / 2);
  setupPosition(pos, StartFen);
  EXPECT_EQ(std::memcmp(&probePawns(pos, cache), &start, sizeof start), 0);
}

TEST(Pawns, KeyCoversKingsAndCastlingRights) {
  Position a, b;
  setupPosition(a, "4k3/8/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1");
  setupPosition(b, "4k3/8/8/8/8/8/PPP2PPP/R3K2R w - - 0 1");
  EXPECT_NE(pawnTableKey(a), pawnTableKey(b));
  EXPECT_NE(probePawns(a, cache).shelter[White], probePawns(b, cache).shelter[White]);
  setupPosition(b, "3k4/8/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1");
  EXPECT_NE(pawnTableKey(a), pawnTableKey(b));
  setupPosition(b, "4k3/8/8/8/8/8/PPP2PPP/R3K2R b KQ - 0 1");
  EXPECT_EQ(pawnTableKey(a), pawnTableKey(b));  // the side to move plays no part
}

}  // namespace
