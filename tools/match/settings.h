// The match command line: two engines with their options, the number of games,
// the time control, the openings, the output files and the SPRT.
#pragma once

#include <cstdint>
#include <string>

#include "tools/match/engineprocess.h"
#include "tools/match/game.h"

struct MatchSettings {
  EngineSetup engines[2];
  int games = 10;
  MoveLimit limit = {LimitKind::Clock, 10000, 100, 0};
  std::string openingsPath;  // empty: the built-in openings, or the Chess960 start positions
  bool chess960 = false;     // --variant chess960
  int concurrency = 2;
  std::string pgnPath;  // empty: no PGN
  std::string logPath;  // empty: no protocol log
  uint64_t seed = 1;
  int64_t toleranceMs = 10;
  int64_t graceMs = 5000;
  int maxPlies = 1000;
  bool sprt = false;
  double elo0 = 0, elo1 = 0;
  double alpha = 0.05, beta = 0.05;
};

// Reads the arguments after "match". False, with the reason in error, when they
// do not make a match.
bool parseMatchArguments(int argc, char** argv, MatchSettings& settings, std::string& error);

// The command's usage text.
const char* matchUsage();
