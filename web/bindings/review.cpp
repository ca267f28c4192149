// The game review for the page's review workers: one game loaded from PGN, its
// positions analysed one call at a time (so that a worker can report progress
// between two of them, and several workers can share a game's positions), the
// records of positions that other workers analysed put in as their texts, and
// the annotation of those analysed so far. The review itself is the review
// core's, as `vell-tool review` runs it.
#include <emscripten/emscripten.h>

#include "tools/review/json.h"
#include "tools/review/recordtext.h"
#include "tools/review/review.h"
#include "web/bindings/binding.h"

namespace {

// The game under review, the records of its positions and which of them have
// been analysed.
GameLoad loaded;
std::vector<PositionRecord> records;
std::vector<bool> analysed;

// The limit kinds as the worker numbers them, and their names in its messages.
constexpr ReviewLimit::Kind LimitKinds[] = {ReviewLimit::Kind::MoveTime, ReviewLimit::Kind::Depth,
                                            ReviewLimit::Kind::Nodes};
constexpr const char* LimitNames[] = {"movetime", "depth", "nodes"};

// Positions 0..n-1 analysed: the records the annotation may use.
size_t analysedPrefix() {
  size_t n = 0;
  while (n < analysed.size() && analysed[n]) ++n;
  return n;
}

}  // namespace

// Loads game number (from 1) of pgn for review and forgets any earlier one;
// the game's gameJson (review.h), or {"ok": false, "error", "line"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewLoad(const char* pgn, int number) {
  prepareTables();
  std::vector<GameLoad> loads = loadGames(pgn);
  if (number < 1 || size_t(number) > loads.size())
    loaded = GameLoad{number, false, ReviewGame{}, "no such game in the text", 1, std::string(), 0};
  else
    loaded = std::move(loads[size_t(number) - 1]);
  const size_t positions = loaded.ok ? loaded.game.moves.size() + 1 : 0;
  records.assign(positions, PositionRecord{});
  analysed.assign(positions, false);
  return replyText(gameJson(loaded));
}

// Analyses position index (0: the start) of the loaded game under the limit
// kind (0 move time in ms, 1 depth, 2 nodes) and amount, as the review core
// does; each position is searched afresh, so any order gives the same records.
// The position's recordJson, or null for a position the game lacks.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewAnalyse(int index, int kind, double amount) {
  if (index < 0 || size_t(index) >= records.size() || kind < 0 || kind > 2) return replyText("null");
  const ReviewLimit limit{LimitKinds[kind], int64_t(amount)};
  records[size_t(index)] = analysePosition(loaded.game, index, limit);
  analysed[size_t(index)] = true;
  return replyText(recordJson(index, records[size_t(index)]));
}

// The record of position index as text (recordtext.h), for another worker to
// put in; empty for a position not analysed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewRecordText(int index) {
  if (index < 0 || size_t(index) >= records.size() || !analysed[size_t(index)]) return replyText(std::string());
  return replyText(recordText(records[size_t(index)]));
}

// Puts in the record of position index that another worker analysed, from
// its text: 1, or 0 for a text that does not read back or a position the game
// lacks.
extern "C" EMSCRIPTEN_KEEPALIVE int vellReviewPutRecord(int index, const char* text) {
  if (index < 0 || size_t(index) >= records.size()) return 0;
  PositionRecord record;
  if (!readRecordText(text ? text : "", record)) return 0;
  records[size_t(index)] = record;
  analysed[size_t(index)] = true;
  return 1;
}

// The annotation of positions 0..n, the longest run from the start that has
// been analysed:
//   {"pgn": the annotated game as `vell-tool review` writes it, "annotation": annotation.json}
// or null while the start position has not been analysed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewAnnotate() {
  const size_t count = analysedPrefix();
  if (count == 0) return replyText("null");
  const std::vector<PositionRecord> done(records.begin(), records.begin() + long(count));
  const Annotation annotation = annotateGame(loaded.game, done);
  JsonWriter pgn;
  pgn.string(annotation.pgn);
  return replyText("{\"pgn\":" + pgn.text + ",\"annotation\":" + annotation.json + "}");
}

// The limit `vell-tool review` takes when given none, which the page offers as
// its default: {"kind": "movetime"|"depth"|"nodes", "amount"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewDefaultLimit() {
  size_t kind = 0;
  while (LimitKinds[kind] != DefaultReviewLimit.kind) ++kind;
  JsonWriter json;
  json.beginObject();
  json.key("kind");
  json.string(LimitNames[kind]);
  json.key("amount");
  json.integer(DefaultReviewLimit.amount);
  json.endObject();
  return replyText(json.text);
}

// Judges uciMove, tried instead of the move played from position index of the
// loaded game, under the limit kind and amount (as vellReviewAnalyse takes
// them), as the review judges a played move: the core's candidateJson, or null
// for a position the game lacks.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellReviewJudge(int index, const char* uciMove, int kind,
                                                            double amount) {
  if (index < 0 || size_t(index) >= records.size() || kind < 0 || kind > 2) return replyText("null");
  const ReviewLimit limit{LimitKinds[kind], int64_t(amount)};
  return replyText(candidateJson(judgeCandidate(loaded.game, index, uciMove, limit)));
}
