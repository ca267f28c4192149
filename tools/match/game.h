// One game of a match between two UCI engines: the clock or the per-move limit,
// the referee's verdict after every move, and the engines' faults (loss on time,
// illegal move, crash, hang), each of which loses the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/match/engineprocess.h"
#include "tools/match/openings.h"
#include "tools/match/referee.h"

enum class Fault { None, TimeLoss, IllegalMove, Crash, Hang };
inline constexpr int FaultKinds = 5;

// "time", "illegal", "crash", "hang" (and "none").
const char* faultName(Fault fault);

enum class LimitKind { Clock, Depth, Nodes, MoveTime };

// What each move may take: a clock of baseMs plus incMs a move, or a fixed depth,
// node count or time per move.
struct MoveLimit {
  LimitKind kind;
  int64_t baseMs;
  int64_t incMs;
  int64_t amount;  // plies, nodes or milliseconds for the fixed limits
};

struct GameRules {
  MoveLimit limit;
  bool chess960;        // castling from any start, written as the king taking its rook
  int64_t toleranceMs;  // how far a clock may run below zero without a loss
  int64_t graceMs;      // how long past its time an engine may stay silent before it hangs
  int maxPlies;         // a game this long is adjudicated a draw
};

// One engine in the hands of one game thread: what it is, and its process,
// kept running from game to game and restarted after a crash or a hang.
struct Player {
  const EngineSetup* setup;
  EngineProcess process;
};

struct GameRecord {
  std::string fen;  // the opening's starting position, empty for the usual one
  std::string openingName;
  bool chess960 = false;
  Colour firstSide = White;           // to move at the start
  std::vector<std::string> moves;     // SAN, the opening's moves first
  std::vector<std::string> comments;  // per move: score, depth and time; empty for the opening
  Verdict verdict;
  Fault fault = Fault::None;  // what ended the game, when an engine's fault did
  Colour faultySide = White;
  int overruns[2] = {0, 0};  // moves over the clock but within the tolerance, per colour
  int64_t worstOverrunMs[2] = {0, 0};
  bool interrupted = false;  // stopped from outside; the game counts for nothing
};

// How long an engine may take to answer "uci" or "isready".
inline constexpr int64_t HandshakeTimeoutMs = 10000;
// How long a move at a fixed depth or node count may take before the engine hangs.
inline constexpr int64_t FixedLimitMoveTimeoutMs = 60000;

// Plays the opening, then lets the engines play the game out.
GameRecord playGame(Player& white, Player& black, const Opening& opening, const GameRules& rules);
