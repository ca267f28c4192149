// The values of the engine's three options; the "setoption" command writes them.
#pragma once

#include <cstdint>

enum TrafficLimit : int32_t {
  TrafficUltrafast = 0,
  TrafficFast = 1,
  TrafficNormal = 2,
  TrafficAnalyse = 3,
  TrafficIgnore = 4,
};

struct EngineOptions {
  int32_t hash;          // requested table size in MB
  int32_t trafficLimit;  // a TrafficLimit
  int32_t trafficDepth;  // half plies: twice the option's value
};

inline constexpr int32_t DefaultHashMb = 64;

extern EngineOptions engineOptions;
