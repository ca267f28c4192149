// Loading games for the page: every game of a PGN text, read by the same
// reader as `vell-tool review`, so that what the tool reads the page reads too.
#include <emscripten/emscripten.h>

#include "tools/review/review.h"
#include "web/bindings/binding.h"

// Every game of pgn, in order, each as gameJson (review.h) gives it: a game
// with its tags and moves, or {"number", "ok": false, "error", "line"} for
// one that cannot be read. An empty array for a text with no game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellLoadGames(const char* pgn) {
  prepareTables();
  std::string json = "[";
  for (const GameLoad& load : loadGames(pgn ? pgn : "")) {
    if (json.size() > 1) json += ",";
    json += gameJson(load);
  }
  return replyText(json + "]");
}
