// Playing strength for people: a level limits the search, searches a few root
// lines without showing them, and chooses among them as a weaker player errs,
// more often between moves of nearly the same worth than by a blunder. The
// lowest levels also overlook moves now and then, or judge a move without
// seeing the answer to it, as a beginner does.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/options.h"
#include "search/rootmoves.h"

// What one level allows.
struct Level {
  int lines;            // root lines searched, shown or not
  uint64_t nodes;       // the search ends after the iteration that passes this
  int minimumDepth;     // plies searched whatever the nodes
  int temperature;      // cp: how freely a line below the best is chosen
  int maximumLoss;      // cp: lines further below the best are never chosen
  int oversight;        // per mille: chance that a line is overlooked, and again
                        // that it is judged at a glance; 0 from 1350 up
};

// The level for an Elo (brought into the range).
Level levelFor(int32_t elo);

// Starts the choices' random sequence again: from seed, or, when seed is 0, from
// the clock, so that games against a person vary.
void seedLevelChoices(uint64_t seed);

// True when a level's search has done its work: the iteration just completed
// (iterationDepth half plies) reached the level's depth and nodes.
bool levelSearchDone(const Level& level, int iterationDepth, uint64_t nodes);

// What each of the level's lines looks like at a glance: the score of the
// position its first move leaves, for the side to move at pos, before any answer.
// Fills glances[i] for the lines the level chooses among.
void glanceAtLines(const Position& pos, EvalCaches& caches, const RootMoves& root,
                   const Level& level, int* glances);

// Chooses the line to play among the level's own number of best lines (however
// many more are shown) and moves it to the front, so that it is the answer.
// Returns where the chosen line stood. A clearly won position is never given
// away and no line that loses more than the level's maximum against the best is
// chosen. A found mate is always played, except at a level that overlooks: it
// may miss the mate as any other line, and then measures its choice against the
// best line that does not mate. Glances (from glanceAtLines) are needed only
// by a level that overlooks.
int chooseLevelLine(RootMoves& root, const Level& level, const int* glances = nullptr);
