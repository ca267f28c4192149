// Playing strength for people: a level limits the search, searches a few root
// lines without showing them, and chooses among them as a weaker player errs,
// more often between moves of nearly the same worth than by a blunder. The
// lowest levels also overlook moves now and then, the more readily the less
// visible a move is, judge a move without seeing the answer to it, and miss a
// threat of mate, as a beginner does.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/options.h"
#include "search/rootmoves.h"
#include "search/sight.h"

// What one level allows.
struct Level {
  int lines;            // root lines searched, shown or not
  uint64_t nodes;       // the search ends after the iteration that passes this
  int minimumDepth;     // plies searched whatever the nodes
  int temperature;      // cp: how freely a line below the best is chosen
  int maximumLoss;      // cp: lines further below the best are never chosen
  int oversight;        // per mille: chance that a line of ordinary visibility is
                        // overlooked, and that a line is judged at a glance; 0 from
                        // 1350 up
  int threatBlindness;  // per mille: chance, at a move, of not seeing that a move
                        // lets the opponent mate at once; 0 from 1350 up
  int recaptureWeight;  // cp: how much better a recapture looks than it is, as a
                        // person takes back by habit; 0 from 1600 up
};

// The level for an Elo (brought into the range).
Level levelFor(int32_t elo);

// Starts the choices' random sequence again: from seed, or, when seed is 0, from
// the clock, so that games against a person vary. The level forgets any mate it
// was heading for.
void seedLevelChoices(uint64_t seed);

// True when a level's search has done its work: the iteration just completed
// (iterationDepth half plies) reached the level's depth and nodes.
bool levelSearchDone(const Level& level, int iterationDepth, uint64_t nodes);

// What a level up to 1350 sees of its candidates before it chooses: its own
// lines first, then, when it misses the opponent's threats this time, every other
// move that lets the opponent mate at once.
struct LevelSight {
  int count;          // candidates
  int ownLines;       // of them the level's own lines, root.lines[0..ownLines)
  bool threatMissed;  // a line that lets the opponent mate at once looks like any other
  // The score of the position each candidate's move leaves, for the side to move
  // at the root, before any answer; and how visible the move is.
  int glances[MaxMultiPv];
  Visibility visibility[MaxMultiPv];
  // The moves of the added candidates (index ownLines on), and the mate that
  // answers each.
  Move moves[MaxMultiPv];
  Move mates[MaxMultiPv];
};

// Looks at the level's lines from pos, the position the root was searched from,
// and fills sight; draws whether the level misses threats this time.
void lookAtLines(const Position& pos, EvalCaches& caches, const RootMoves& root, const Level& level,
                 LevelSight& sight);

// Chooses the line to play among the level's own number of best lines (however
// many more are shown), or among what its sight adds, and moves it to the front,
// so that it is the answer. Returns where the chosen candidate stood. A clearly
// won position is never given away and no line that loses more than the level's
// maximum against the best is chosen (judged by the glance where a missed threat
// hides the loss). Of the mates it sees it plays the shortest, and once it has
// played into a mate it plays the next found mate whatever it overlooks. A
// level that never overlooks, or is given no sight, always plays a found mate.
int chooseLevelLine(RootMoves& root, const Level& level, const LevelSight* sight = nullptr);
