// Accuracy: of one move, from what it drops of the mover's winning chances, and
// of a side's game, from its moves' accuracies weighted by how much the game
// swung around each of them.
#pragma once

#include <vector>

#include "tools/review/review.h"

// 103.1668 e^(-0.04354 d) - 3.1669, plus 1 for what the analysis cannot see,
// within 0..100, where d is the drop in winning percentage (50 * drop): 100 for
// a move that drops nothing.
double moveAccuracy(double drop);

// Each side's game accuracy, by Colour, from the winning chances of positions
// 0..n (White's view) and the judged moves 1..n (moves[k - 1]; book moves do
// not count). A move's weight is the standard deviation of the winning
// percentages over the window of positions that ends just after it (the first
// window for the first moves), kept within 0.5..12; a side's accuracy is the
// mean of the weighted mean and the harmonic mean of its moves' accuracies,
// 100 for a side without moves that count.
void gameAccuracies(const ReviewGame& game, const std::vector<double>& chances,
                    const std::vector<MoveReview>& moves, double accuracies[2]);
