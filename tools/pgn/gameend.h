// How the rules end a game: a position with its earlier repetition keys, and the
// end its current position makes (mate, stalemate, insufficient material,
// threefold repetition, fifty moves). pgncheck's replay and the match referee
// both play their games through it.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

enum class GameEnd { Checkmate, Stalemate, FiftyMoves, Repetition, InsufficientMaterial, Other };

// "checkmate", "stalemate", "fifty moves", "threefold repetition",
// "insufficient material", "adjudication or other".
const char* gameEndName(GameEnd end);

// A game in progress. About 9 KB: keep it off small stacks.
struct GameState {
  Position pos;
  std::vector<uint64_t> earlierKeys;  // repetition keys of the positions before each move
};

// Starts the game at fen (the start position when null); with chess960, king and
// rooks may start anywhere on their back rank. False when the text is no
// playable position.
bool startGame(GameState& game, const char* fen, bool chess960 = false);

// Plays move, a legal move of the current position.
void playMove(GameState& game, Move move);

// How the current position ends the game; Other while the game goes on.
// Repetition and fifty moves count here as soon as they can be claimed.
GameEnd endOfGame(GameState& game);

// The rule that has drawn the game in the current position by itself, with no
// claim: "fivefold repetition" (the position stands for the fifth time) or
// "seventy-five moves without a capture or a pawn move"; null when none has.
// A checkmate on the seventy-fifth move still counts as one. Its cost is
// bounded: it looks back no further than the last capture or pawn move.
const char* automaticDraw(GameState& game);
