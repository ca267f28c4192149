// The English of the reasons: material, pieces on their squares, tactics and
// what a move does, as phrases for reason.cpp to build its sentences from.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "tools/review/lineplay.h"
#include "tools/review/tactics.h"

enum class Article { Indefinite, Definite, OnSquare };

// What one side takes against what it gives for it, each most valuable first:
// "the knight on e5", "a knight for a pawn", "two pawns", "the exchange",
// "the exchange and a pawn". With OnSquare a single piece taken is named with
// its square, with Definite without, else "a knight".
struct MaterialPhrase {
  std::string words;
  std::string piece;  // the first thing taken: a piece's name or "exchange"
  MaterialGain top;   // and the gain that stands for it (step -1: no move of the line)
};
MaterialPhrase materialPhrase(const std::vector<MaterialGain>& taken,
                              const std::vector<MaterialGain>& given, Article article);

// "the king", "the queen on f2".
std::string pieceOnWords(const PieceOn& piece);

// "Walks into a fork: 25... Nd3 attacks the queen on f2 and the rook on b1."
// capture is the line's move that takes the struck piece.
std::string tacticSentence(const Tactic& tactic, const LineStep& reply, const LineStep& capture);

// What move, played from before, does in a few words ("develops the knight",
// "attacks the queen on d8"), or "" when none of these fits. next is the
// line's reply to it, when there is one.
std::string moveDoes(const Position& before, const LineStep& move, const LineStep* next);
