// The limits of one search, its clock and time budgets, and the periodic check
// that measures them, polls the input and ends the search.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/sharedlimits.h"

// More than any position has legal moves.
inline constexpr int MaxSearchMoves = 256;

// Reset to zeros by every "go" before its parameters are read.
struct SearchLimits {
  int32_t ponder;
  int32_t infinite;
  int64_t wtime, btime;  // ms, within a bound that keeps the budgets from overflowing
  int64_t winc, binc;    // ms, likewise
  int16_t movestogo;
  int16_t depth;      // plies; 0 = none
  int64_t nodeLimit;  // compared as unsigned
  int64_t movetime;   // ms, within the int32 range
  int16_t mate;       // only whether it is non-zero matters
  int32_t stopRequested;
  int32_t ponderhitReceived;
  // "searchmoves": the moves the root may search; none means all of them.
  int32_t searchMoveCount;
  Move searchMoves[MaxSearchMoves];
};

// Exactly one per search; a ponder search is ModePonder | ModeClock. A depth or
// node limit sent with a move time or the mover's clock is ModeDepth or
// ModeNodes, and the time rule of the move time or the clock holds beside it.
enum SearchMode : int32_t {
  ModeDepth = 1,
  ModeInfinite = 2,
  ModeMate = 4,
  ModeNodes = 8,
  ModePonder = 16,
  ModeMoveTime = 32,
  ModeClock = 64,
};

// Wall times in seconds, as of the last clock update. The time rule counts from
// start, which "ponderhit" moves; what is printed counts from origin, the start
// of the search.
struct SearchClock {
  double start;
  double current;
  double elapsed;  // current - start
  double origin;
};

struct TimeBudget {
  int32_t targetTime;          // ms, the soft limit
  int32_t maxTime;             // ms, the hard limit
  int64_t ownTime;             // ms left on the mover's clock
  int64_t overhead;            // ms kept back for the answer to reach the GUI (Move Overhead)
  double timeFactor;           // scales both limits; set after every iteration
  int32_t lowTimeNoIncrement;  // little time and no increment: soft limits apply mid-iteration
  int32_t softStopAllowed;     // the soft limits may end the search now
};

extern SearchLimits searchLimits;
extern int32_t searchMode;
extern SearchClock searchClock;
extern TimeBudget timeBudget;
// The running search's iteration depth in half plies (the main thread's).
extern int32_t iterationDepth;
// Set once the first iteration has searched its first line: the search has an
// answer, and from then on its limits and the input apply.
extern int32_t answerReady;

// Thrown by checkTime to leave every search frame at once; the driver catches it.
struct SearchAborted {};

// Receives the lines the input poll reads during a search. Start-up installs the
// command dispatcher; without a receiver the input is not polled at all.
using LineHandler = void (*)(const char* line);
extern LineHandler pollLineHandler;

// For a new search: sets origin, start and current time to now and elapsed time
// to zero.
void startClock(SearchClock& clock);

// For "ponderhit": the time rule starts again, the origin stays.
void restartClock(SearchClock& clock);

// Seconds from the start of the search to the last clock update.
inline double searchSeconds(const SearchClock& clock) { return clock.current - clock.origin; }

// Picks searchMode from searchLimits.
void chooseSearchMode();

// Derives the budgets from the clock values of the side to move.
void allocateTime(Colour sideToMove);

// Refreshes the clock, polls the input and throws SearchAborted when the search
// must end. Called every 1024 nodes of the main thread and between iterations.
void checkTime();

// What the running search is given by the time rule, in seconds from its start:
// with a clock the soft limit as the iterations so far have scaled it, with a
// move time the whole time less the overhead; 0 for a search that is given no
// time (a depth, nodes, a mate, an infinite or a ponder search).
double timeGiven();

// The limits of the running search that the helpers watch as well: its node
// limit, and the moment its move time or its hard clock limit runs out. The
// soft limits are the main thread's alone, decided between iterations.
SharedLimits sharedLimits();

// Hands one pending input line, if any, to pollLineHandler; never waits for
// the rest of a line that has only begun. The end of the input stops the search.
void pollInput();

// Before a ponder or infinite search that ended by itself may answer: waits for
// what would have ended it, "stop" (or "ponderhit" when pondering), or for the
// end of input. Meanwhile every line is handled as during the search: "isready"
// is answered, "quit" obeyed, and options wait for the answer.
void waitForRelease();
