// The book: the positions that the named lines of the openings reach, with
// their names (tools/review/book/, compiled in), and what a game owes to them.
#pragma once

#include "board/position.h"
#include "tools/review/review.h"

// The book's entry for pos, or nullptr when pos is not in the book. The book
// holds the position each named line reaches, with the line's name, and every
// position on the way there, with an empty name unless a line ends there too;
// the standard start position is its root. A position is known by its pieces,
// the side to move, the castling rights and an en-passant square where a
// capture onto it is legal, so that a line reached by a transposition is
// found. The book is read on the first call.
const OpeningName* bookName(const Position& pos);

// Move k (1..the game's length) goes from a position of the book to a position
// of the book: a book move, which the review does not judge.
bool isBookMove(const ReviewGame& game, size_t k);

// The opening as the game stands after k moves: the name of the last position
// of the book with a name among positions 0..k, or nullptr.
const OpeningName* openingAt(const ReviewGame& game, size_t k);
