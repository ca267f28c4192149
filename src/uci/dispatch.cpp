// Command dispatch. Every rule is tested against the line in table order, and
// every rule that matches acts; only "quit" ends the dispatch early.
#include "uci/dispatch.h"

#include <cstring>

#include "board/build.h"
#include "search/options.h"
#include "search/strength.h"
#include "search/timecontrol.h"
#include "uci/go.h"
#include "uci/loop.h"
#include "uci/options.h"
#include "uci/position_command.h"
#include "platform/output.h"

namespace {

constexpr const char* EngineName = "Vell";
constexpr const char* EngineVersion = "1.0.1 Beta";
constexpr const char* EngineAuthor = "Orin Dask, Support: Telo Brum";

void answerUci(const char*) {
  printAndFlush("id name %s %s %s \n", EngineName, EditionLabel, EngineVersion);
  printAndFlush("id author %s \n", EngineAuthor);
  printOptionDeclarations();
  printAndFlush("uciok\n");
}

void answerIsReady(const char*) { printAndFlush("readyok\n"); }

// A new game keeps the position and every table as they are; only the levels'
// random choices start again.
void acceptNewGame(const char*) { seedLevelChoices(engineOptions.levelSeed); }

void ponderHit(const char*) {
  searchLimits.ponderhitReceived = 1;
  restartClock(searchClock);
}

void requestStop(const char*) { searchLimits.stopRequested = 1; }

void quit(const char*) { endProgram(); }

void setPosition(const char* line) { positionCommand(line); }

// A private command that clears the board.
void clearPosition(const char*) { positionCommand(""); }

enum class Match { Exact, Prefix };

struct CommandRule {
  const char* word;
  Match match;
  void (*action)(const char* line);
};

constexpr CommandRule CommandRules[] = {
    {"uci", Match::Exact, answerUci},
    {"isready", Match::Exact, answerIsReady},
    {"ucinewgame", Match::Exact, acceptNewGame},
    {"position", Match::Prefix, setPosition},
    {"go", Match::Prefix, goCommand},
    {"ponderhit", Match::Exact, ponderHit},
    {"stop", Match::Exact, requestStop},
    {"quit", Match::Exact, quit},
    {"setoption", Match::Prefix, setOptionCommand},
    {"debugFen", Match::Prefix, clearPosition},
};

bool matches(const CommandRule& rule, const char* line) {
  if (rule.match == Match::Exact) return std::strcmp(line, rule.word) == 0;
  return std::strncmp(line, rule.word, std::strlen(rule.word)) == 0;
}

}  // namespace

void dispatchCommand(const char* line) {
  for (const CommandRule& rule : CommandRules) {
    if (matches(rule, line)) rule.action(line);
  }
}
