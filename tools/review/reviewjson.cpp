// The review as JSON for a page: the loaded game, each position's record, and
// the annotation with its judged moves and the two sides' summaries.
#include <algorithm>

#include "tools/review/book.h"
#include "tools/review/json.h"
#include "tools/review/reason.h"
#include "tools/review/writers.h"

namespace {

const char* colourName(Colour colour) { return colour == White ? "white" : "black"; }

void stringArray(JsonWriter& json, const std::vector<std::string>& texts) {
  json.beginArray();
  for (const std::string& text : texts) json.string(text);
  json.endArray();
}

// {"cp": n} or {"mate": n}, from White's view.
void writeScore(JsonWriter& json, int score) {
  json.beginObject();
  json.key(isMateScore(score) ? "mate" : "cp");
  json.integer(isMateScore(score) ? mateMoves(score) : score);
  json.endObject();
}

// Writes one position's object, for recordJson and annotationJson alike, so a record sent alone
// and one in the positions array have the same form.
void writeRecord(JsonWriter& json, int index, const PositionRecord& record) {
  json.beginObject();
  json.key("index");
  json.integer(index);
  json.key("score");
  writeScore(json, record.score);
  json.key("winChances");
  // The chances depend on materialGone as well as the score, so two positions with equal scores
  // can differ here.
  json.decimal(winningChances(record.score, record.materialGone), 4);
  json.key("depth");
  json.integer(record.depth);
  json.key("nodes");
  json.integer(int64_t(record.nodes));
  json.key("best");
  // The emptiness test has to come first: front() on an empty vector is undefined. A record
  // without a line still gets its key.
  json.stringOrNull(record.lineSan.empty() ? "" : record.lineSan.front());
  json.key("bestUci");
  json.stringOrNull(record.lineUci.empty() ? "" : record.lineUci.front());
  json.key("line");
  stringArray(json, record.lineSan);
  json.key("lineUci");
  stringArray(json, record.lineUci);
  json.key("looks");
  json.integer(record.looks);
  json.key("playedLine");
  stringArray(json, record.playedLineSan);
  json.endObject();
}

// The reason's fields, null where they do not apply.
void writeReason(JsonWriter& json, const Reason& reason) {
  json.key("reason");
  json.stringOrNull(reasonName(reason.kind));
  json.key("tactic");
  json.stringOrNull(tacticName(reason.tactic));
  json.key("mateIn");
  // Only a positive count is written as a number, so a reader never meets 0 as a distance to mate.
  if (reason.mateIn > 0)
    json.integer(reason.mateIn);
  else
    json.null();
  json.key("piece");
  json.stringOrNull(reason.piece);
  json.key("square");
  json.stringOrNull(reason.square);
  json.key("move");
  json.stringOrNull(reason.move);
  json.key("reasonText");
  json.stringOrNull(reason.text);
}

// {"eco", "name"}, or null.
void writeOpening(JsonWriter& json, const OpeningName* opening) {
  // Writing null before leaving matters: the caller has already written the key, which needs a
  // value.
  if (!opening) return json.null();
  json.beginObject();
  json.key("eco");
  json.stringOrNull(opening->eco);
  json.key("name");
  json.stringOrNull(opening->name);
  json.endObject();
}

// k is the one-based ply, so k must be at least 1 and game.san must hold at least k entries; k = 0
// would wrap the index k - 1.
void writeMove(JsonWriter& json, const ReviewGame& game, const MoveReview& move, size_t k) {
  json.beginObject();
  json.key("ply");
  json.integer(int64_t(k));
  json.key("san");
  json.string(game.san[k - 1]);
  json.key("colour");
  // The sides alternate from whoever moves first: k = 1 gives firstSide itself, k = 2 the other
  // side, k = 3 firstSide again. This relies on the two colours having the values 0 and 1.
  json.string(colourName(Colour((int(game.firstSide) + int(k) - 1) % 2)));
  json.key("drop");
  json.decimal(move.drop, 4);
  json.key("centipawnLoss");
  json.integer(move.centipawnLoss);
  json.key("accuracy");
  json.decimal(move.accuracy, 1);
  json.key("mark");
  json.stringOrNull(markName(move.mark));
  json.key("nag");
  // One number serves both kinds of judgement: a mark takes precedence, and the good move's number
  // is used only where the mark is None.
  json.integer(move.mark != Mark::None ? markNag(move.mark) : goodNag(move.good));
  json.key("better");
  json.stringOrNull(move.better);
  json.key("betterLine");
  stringArray(json, move.betterLine);
  writeReason(json, move.reason);
  json.key("good");
  json.stringOrNull(goodName(move.good));
  json.key("goodText");
  json.stringOrNull(move.goodText);
  json.key("book");
  // The opening is looked up by ply only for a move flagged as book. Other moves pass a null
  // pointer, which writeOpening turns into null.
  writeOpening(json, move.book ? openingAt(game, k) : nullptr);
  json.endObject();
}

void writeSide(JsonWriter& json, const SideSummary& side) {
  json.beginObject();
  json.key("moves");
  json.integer(side.moves);
  json.key("inaccuracies");
  json.integer(side.inaccuracies);
  json.key("mistakes");
  json.integer(side.mistakes);
  json.key("blunders");
  json.integer(side.blunders);
  json.key("averageCentipawnLoss");
  json.decimal(side.averageCentipawnLoss, 1);
  json.key("accuracy");
  json.decimal(side.accuracy, 1);
  json.key("bookMoves");
  json.integer(side.bookMoves);
  json.endObject();
}

}  // namespace

std::string gameJson(const GameLoad& load) {
  JsonWriter json;
  json.beginObject();
  json.key("number");
  json.integer(load.number);
  json.key("ok");
  json.boolean(load.ok);
  // A failed load ends here with just its number, the error and its line. load.game is not read,
  // so a reader must test "ok" before expecting the game's fields.
  if (!load.ok) {
    json.key("error");
    json.string(load.error);
    json.key("line");
    json.integer(load.line);
    json.endObject();
    return json.text;
  }
  const ReviewGame& game = load.game;
  json.key("tags");
  json.beginObject();
  for (const PgnTag& tag : game.tags) {
    json.key(tag.name.c_str());
    json.string(tag.value);
  }
  json.endObject();
  json.key("chess960");
  json.boolean(game.chess960);
  json.key("startFen");
  json.string(game.startFen);
  json.key("firstSide");
  json.string(colourName(game.firstSide));
  json.key("firstMoveNumber");
  json.integer(game.firstMoveNumber);
  json.key("result");
  json.string(game.result);
  json.key("warning");
  // A load that succeeded can still carry a warning, which is why this is separate from the error
  // above.
  json.stringOrNull(load.warning);
  json.key("opening");
  writeOpening(json, game.opening);
  json.key("moves");
  json.beginArray();
  // fens is indexed one further on than san and uci: ply 1 takes san[0], uci[0] and fens[1]. So
  // fens must hold one entry more than there are moves.
  for (size_t k = 1; k <= game.moves.size(); ++k) {
    json.beginObject();
    json.key("ply");
    json.integer(int64_t(k));
    json.key("san");
    json.string(game.san[k - 1]);
    json.key("uci");
    json.string(game.uci[k - 1]);
    json.key("fen");
    json.string(game.fens[k]);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text;
}

std::string recordJson(int index, const PositionRecord& record) {
  JsonWriter json;
  writeRecord(json, index, record);
  return json.text;
}

// Joins two finished texts without parsing them: {"opening":null,...} becomes
// {"game":{...},"opening":null,...}. annotation.json must therefore already be filled with an
// object of at least one field, as annotationJson builds; on an empty string substr(1) throws.
std::string reviewedGameJson(const GameLoad& load, const Annotation& annotation) {
  // The annotation's object, its opening brace given to the game's field.
  return "{\"game\":" + gameJson(load) + "," + annotation.json.substr(1);
}

// Builds its text from the annotation's moves and sides and does not read annotation.json, so it
// can be called before that field is set.
std::string annotationJson(const ReviewGame& game, const std::vector<PositionRecord>& records,
                           const Annotation& annotation) {
  JsonWriter json;
  json.beginObject();
  json.key("opening");
  writeOpening(json, game.opening);
  json.key("positions");
  json.beginArray();
  // A game of n moves has n + 1 positions, counting the one before the first move. With 40 moves
  // and 30 records, 30 are written; with 50 records, the last 9 are left out.
  const size_t positions = std::min(records.size(), game.moves.size() + 1);
  for (size_t i = 0; i < positions; ++i) writeRecord(json, int(i), records[i]);
  json.endArray();
  json.key("moves");
  json.beginArray();
  // The count comes from the annotation, not the game, so the annotation must not hold more moves
  // than game.san has entries.
  for (size_t k = 1; k <= annotation.moves.size(); ++k)
    writeMove(json, game, annotation.moves[k - 1], k);
  json.endArray();
  json.key("summary");
  json.beginObject();
  json.key("white");
  writeSide(json, annotation.sides[White]);
  json.key("black");
  writeSide(json, annotation.sides[Black]);
  json.endObject();
  json.endObject();
  return json.text;
}

std::string candidateJson(const CandidateVerdict& verdict) {
  JsonWriter json;
  json.beginObject();
  json.key("legal");
  json.boolean(verdict.legal);
  json.key("san");
  json.string(verdict.san);
  // An illegal candidate yields only "legal" and "san"; the scores and lines appear only for a
  // legal one, unlike writeReason's fields, which are present but null.
  if (verdict.legal) {
    json.key("mark");
    json.stringOrNull(markName(verdict.mark));
    json.key("drop");
    json.decimal(verdict.drop, 4);
    json.key("score");
    writeScore(json, verdict.score);
    json.key("replyLine");
    stringArray(json, verdict.replyLineSan);
    json.key("bestScore");
    writeScore(json, verdict.bestScore);
    json.key("bestLine");
    stringArray(json, verdict.bestLineSan);
    writeReason(json, verdict.reason);
  }
  json.endObject();
  return json.text;
}
