// Win, draw and loss chances from a score: a logistic model fitted to Vell's own
// games (vell-tool wdl fits it; the README gives the games and the fit).
#pragma once

#include "board/position.h"

// The model's shape at one point of a game: a score of centre centipawns wins
// as often as not, and each further scale centipawns multiply the odds of a win
// by e. The loss chance is the win chance of the negated score, and the draw
// takes the rest.
struct WdlShape {
  double centre;
  double scale;
};

// Centre and scale as lines in a measure p of how far the game has gone:
// centre + centreSlope * p and scale + scaleSlope * p. The engine's p is the
// material gone from the board (see materialGone).
struct WdlModel {
  double centre;
  double centreSlope;
  double scale;
  double scaleSlope;
};

// The model the engine and the review use.
extern const WdlModel VellWdlModel;

// Material taken off the board, in pawns (pawn 1, knight and bishop 3, rook 5,
// queen 9): 0 at the start, 78 with bare kings; below 0 after promotions.
int materialGone(const Position& pos);

// The shape at p, its centre kept at or above 0 (so that the win and the loss
// never add up past certainty) and its scale at or above 1.
WdlShape wdlShape(const WdlModel& model, double p);

// The chance that the side whose score it is wins, for a score in centipawns.
double winChance(const WdlShape& shape, double score);

// Per mille, summing to exactly 1000.
struct WinDrawLoss {
  int win;
  int draw;
  int loss;
};

// The side to move's chances for a search score (a mate score counts as a
// certain win or loss), with the material gone from the board. The win rises
// and the loss falls with the score.
WinDrawLoss winDrawLoss(int score, int gone);
