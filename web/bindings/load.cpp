// Reading games for the page: a text of any size is read once and kept, cut
// into each game's own piece; the list of its games comes back light (tags,
// result, and whether the game can be replayed, a batch at a time so that the
// page can show its progress), and a game is opened whole when it is wanted.
// Each game is read by the review's own reader, so that what `vell-tool
// review` reads the page reads too.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "tools/pgn/export.h"
#include "tools/review/json.h"
#include "tools/review/review.h"
#include "web/bindings/binding.h"

namespace {

// The text read last, where each of its games' own text ends, and the lines
// before each game's text.
std::string text;
std::vector<size_t> ends;
std::vector<int> linesBefore;

std::string pieceOf(size_t k) { return text.substr(k ? ends[k - 1] : 0, ends[k] - (k ? ends[k - 1] : 0)); }

// Game k (from 0) read from its own text, numbered and with its lines counted
// as in the whole text.
GameLoad loadPiece(size_t k) {
  std::vector<GameLoad> loads = loadGames(pieceOf(k));
  const int number = int(k) + 1;
  if (loads.empty()) return GameLoad{number, false, ReviewGame{}, "no game in its text", linesBefore[k] + 1, std::string(), 0};
  GameLoad load = std::move(loads[0]);
  load.number = number;
  load.line += linesBefore[k];
  if (!load.warning.empty()) load.warningLine += linesBefore[k];
  return load;
}

// The game as the page lists it: its gameJson (review.h) without the moves,
// which a list does not need, and with their number and the warning's line.
std::string entryJson(GameLoad load) {
  const size_t plies = load.game.moves.size();
  load.game.moves.clear();
  std::string json = gameJson(load);
  if (!load.ok) return json;
  json.pop_back();  // the object's closing brace
  return json + ",\"plies\":" + std::to_string(plies) + ",\"warningLine\":" + std::to_string(load.warningLine) + "}";
}

// What the game holds besides its moves, by ply (0: before the first move):
// "comments" as read (clock commands kept), "nags" as numbers and
// "variations" as movetext.
std::string extrasJson(const ReviewGame& game) {
  JsonWriter json;
  json.beginObject();
  json.key("comments");
  json.beginArray();
  for (const std::string& comment : game.comments) json.string(comment);
  json.endArray();
  json.key("nags");
  json.beginArray();
  for (const std::vector<int>& nags : game.nags) {
    json.beginArray();
    for (int nag : nags) json.integer(nag);
    json.endArray();
  }
  json.endArray();
  json.key("variations");
  json.beginArray();
  for (const std::vector<PgnVariation>& variations : game.variations) {
    json.beginArray();
    for (const PgnVariation& words : variations) {
      MovetextWriter movetext;
      movetext.addVariation(words);
      json.string(movetext.text);
    }
    json.endArray();
  }
  json.endArray();
  json.endObject();
  return json.text;
}

}  // namespace

// Reads pgn and keeps it, forgetting the text read before: the number of its
// games. A text with no game has none.
extern "C" EMSCRIPTEN_KEEPALIVE int vellReadText(const char* pgn) {
  prepareTables();
  text = pgn ? pgn : "";
  ends.clear();
  linesBefore.clear();
  int line = 0;
  size_t counted = 0;
  for (const PgnGame& game : readPgn(text)) {
    const size_t begin = ends.empty() ? 0 : ends.back();
    line += int(std::count(text.begin() + long(counted), text.begin() + long(begin), '\n'));
    counted = begin;
    linesBefore.push_back(line);
    ends.push_back(game.endByte);
  }
  return int(ends.size());
}

// Games from..to-1 (from 0) of the text read last, each as the page lists
// it: gameJson's fields but the moves, and "plies" and "warningLine"; for a
// game that cannot be replayed, gameJson's {"number", "ok": false, "error", "line"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellListGames(int from, int to) {
  std::string json = "[";
  for (size_t k = size_t(std::max(0, from)); k < ends.size() && k < size_t(std::max(0, to)); ++k) {
    if (json.size() > 1) json += ",";
    json += entryJson(loadPiece(k));
  }
  return replyText(json + "]");
}

// Game number (from 1) of the text read last, whole:
//   {"game": its gameJson (review.h), "text": its own text, "extras": its
//    comments, NAGs and variations by ply}
// or null for a number the text lacks.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellOpenGame(int number) {
  if (number < 1 || size_t(number) > ends.size()) return replyText("null");
  const GameLoad load = loadPiece(size_t(number) - 1);
  JsonWriter own;
  own.string(pieceOf(size_t(number) - 1));
  const std::string extras = load.ok ? extrasJson(load.game) : "null";
  return replyText("{\"game\":" + gameJson(load) + ",\"text\":" + own.text + ",\"extras\":" + extras + "}");
}
