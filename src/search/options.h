// The values of the engine's options; the "setoption" command writes them.
#pragma once

#include <cstdint>

#include "board/build.h"

enum TrafficLimit : int32_t {
  TrafficUltrafast = 0,
  TrafficFast = 1,
  TrafficNormal = 2,
  TrafficAnalyse = 3,
  TrafficIgnore = 4,
};

struct EngineOptions {
  int32_t hash;           // requested table size in MB
  int32_t trafficLimit;   // a TrafficLimit
  int32_t trafficDepth;   // half plies: twice the option's value
  int32_t multiPv;        // principal variations searched and shown, 1..MaxMultiPv
  int32_t ponder;         // tells GUIs that "go ponder" is understood; changes nothing
  int32_t moveOverhead;   // ms kept back from the clock for the answer to reach the GUI
  int32_t chess960;       // castling from any start, written as the king taking its rook
  int32_t limitStrength;  // play at the level of eloLevel instead of full strength
  int32_t eloLevel;       // UCI_Elo
  uint64_t levelSeed;     // the levels' random choices restart from it; 0: from the clock
  int32_t threads;        // threads that search, the main thread included
  int32_t showWdl;        // each score line also gives the win, draw and loss chances
  int32_t levelThinking;  // a level takes the time the time rule gives it (thinkingtime.h)
};

inline constexpr int32_t DefaultHashMb = HashDefaultMb;
inline constexpr int32_t MaxMultiPv = 64;
inline constexpr int32_t DefaultMoveOverheadMs = 50;
inline constexpr int32_t MaxMoveOverheadMs = 5000;
// The calibrated range of UCI_Elo.
inline constexpr int32_t MinLevelElo = 600;
inline constexpr int32_t MaxLevelElo = 2100;

// Every option at its default, as the engine starts.
inline constexpr EngineOptions DefaultEngineOptions = {
    DefaultHashMb, TrafficNormal, 2 * 10, 1, 0, DefaultMoveOverheadMs, 0, 0, MaxLevelElo, 0, 1, 0,
    1};

extern EngineOptions engineOptions;
