// Playing strength for people: a level limits the search, searches a few root
// lines without showing them, and chooses among them as a weaker player errs,
// more often between moves of nearly the same worth than by a blunder.
#pragma once

#include <cstdint>

#include "search/options.h"
#include "search/rootmoves.h"

// What one level allows.
struct Level {
  int lines;            // root lines searched, shown or not
  uint64_t nodes;       // the search ends after the iteration that passes this
  int minimumDepth;     // plies searched whatever the nodes
  int temperature;      // cp: how freely a line below the best is chosen
  int maximumLoss;      // cp: lines further below the best are never chosen
};

// The level for an Elo (brought into the range).
Level levelFor(int32_t elo);

// Starts the choices' random sequence again: from seed, or, when seed is 0, from
// the clock, so that games against a person vary.
void seedLevelChoices(uint64_t seed);

// True when a level's search has done its work: the iteration just completed
// (iterationDepth half plies) reached the level's depth and nodes.
bool levelSearchDone(const Level& level, int iterationDepth, uint64_t nodes);

// Chooses the line to play among the level's own number of best lines (however
// many more are shown) and moves it to the front, so that it is the answer.
// Returns where the chosen line stood. A found mate is always played, a clearly
// won position is never given away, and no line that loses more than the level's
// maximum against the best is chosen.
int chooseLevelLine(RootMoves& root, const Level& level);
