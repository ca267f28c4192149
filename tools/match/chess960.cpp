// Chess960 start positions from their numbers. A number n places White's back
// rank piece by piece, each time taking the remainder of n as the choice and
// going on with the quotient: the light-squared bishop (b, d, f or h file),
// the dark-squared one (a, c, e or g), the queen on one of the six empty
// squares, the two knights as one of the ten pairs of the five left, and rook,
// king, rook on the three squares that remain, in that order. Black mirrors it.
#include "tools/match/chess960.h"

namespace {

// The ten ways to put two knights on five empty squares, by index among them.
constexpr int KnightPairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                    {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Puts piece on the index-th empty square of the rank (from the a-file).
void placeOnEmpty(std::string& rank, int index, char piece) {
  for (char& square : rank) {
    if (square != ' ') continue;
    if (index-- == 0) {
      square = piece;
      return;
    }
  }
}

std::string backRank(int number) {
  std::string rank(8, ' ');
  rank[size_t(2 * (number % 4) + 1)] = 'B';
  number /= 4;
  rank[size_t(2 * (number % 4))] = 'B';
  number /= 4;
  placeOnEmpty(rank, number % 6, 'Q');
  number /= 6;
  const int* knights = KnightPairs[number];
  // The second knight's index counts the empty squares once the first is placed.
  placeOnEmpty(rank, knights[0], 'N');
  placeOnEmpty(rank, knights[1] - 1, 'N');
  placeOnEmpty(rank, 0, 'R');
  placeOnEmpty(rank, 0, 'K');
  placeOnEmpty(rank, 0, 'R');
  return rank;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string chess960Fen(int number) {
  const std::string white = backRank(number);
  return lowerCase(white) + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w KQkq - 0 1";
}

std::vector<Opening> chess960Openings() {
  std::vector<Opening> openings;
  for (int number = 0; number < Chess960Positions; ++number)
    openings.push_back(Opening{chess960Fen(number), "Chess960 #" + std::to_string(number), {}, {}});
  return openings;
}
