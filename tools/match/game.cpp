// Playing one match game: the engines get the moves so far and the clock, and
// every reply is timed on the monotonic clock from "go" to "bestmove" and checked
// by the referee before it is played.
#include "tools/match/game.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "tools/match/info.h"
#include "tools/pgn/pgn.h"

namespace {

using Microseconds = std::chrono::microseconds;

int64_t toMs(Microseconds t) { return t.count() / 1000; }

std::string goCommand(const MoveLimit& limit, const Microseconds clocks[2]) {
  switch (limit.kind) {
    case LimitKind::Depth:
      return "go depth " + std::to_string(limit.amount);
    case LimitKind::Nodes:
      return "go nodes " + std::to_string(limit.amount);
    case LimitKind::MoveTime:
      return "go movetime " + std::to_string(limit.amount);
    default:
      break;
  }
  const std::string inc = std::to_string(limit.incMs);
  return "go wtime " + std::to_string(std::max<int64_t>(0, toMs(clocks[White]))) + " btime " +
         std::to_string(std::max<int64_t>(0, toMs(clocks[Black]))) + " winc " + inc + " binc " +
         inc;
}

// The time the mover has for this move, before any tolerance or grace.
Microseconds moveAllowance(const MoveLimit& limit, Microseconds clock) {
  switch (limit.kind) {
    case LimitKind::Clock:
      return std::max(Microseconds(0), clock);
    case LimitKind::MoveTime:
      return std::chrono::milliseconds(limit.amount);
    default:
      return std::chrono::milliseconds(FixedLimitMoveTimeoutMs);
  }
}

std::string sideName(Colour side) { return side == White ? "White" : "Black"; }

ReadStatus startPlayer(Player& player, std::string& detail) {
  player.process.label = player.setup->name;
  if (!startEngineProcess(player.process, player.setup->command, detail)) return ReadStatus::Closed;
  UciGreeting greeting;
  const auto deadline = MatchClock::now() + std::chrono::milliseconds(HandshakeTimeoutMs);
  const ReadStatus status = greetEngine(player.process, greeting, deadline);
  if (status != ReadStatus::Line) {
    detail = "no uciok";
    return status;
  }
  // Vell's levels wait out a person's time over each move; a match plays them at
  // their own pace, unless its command line gives the option itself.
  const std::string thinking = "Level Thinking Time";
  if (std::find(greeting.options.begin(), greeting.options.end(), thinking) !=
      greeting.options.end())
    sendLine(player.process, "setoption name " + thinking + " value false");
  for (const auto& option : player.setup->options)
    sendLine(player.process, "setoption name " + option.first + " value " + option.second);
  return status;
}

// Starts the engine when it does not run, and readies it for a new game.
ReadStatus preparePlayer(Player& player, std::string& detail) {
  if (!isRunning(player.process)) {
    const ReadStatus status = startPlayer(player, detail);
    if (status != ReadStatus::Line) return status;
  }
  sendLine(player.process, "ucinewgame");
  sendLine(player.process, "isready");
  std::string line;
  const auto deadline = MatchClock::now() + std::chrono::milliseconds(HandshakeTimeoutMs);
  const ReadStatus status = readUntil(player.process, "readyok", line, deadline);
  if (status != ReadStatus::Line) detail = "no readyok";
  return status;
}

// Ends the game as a loss for side. A crashed or hung engine is killed; the next
// game starts it afresh.
void endByFault(GameRecord& record, Player& player, Colour side, Fault fault,
                const std::string& detail) {
  record.fault = fault;
  record.faultySide = side;
  const std::string who = sideName(side);
  switch (fault) {
    case Fault::TimeLoss:
      record.verdict = forfeit(side, "time forfeit", who + " loses on time (" + detail + ")");
      return;
    case Fault::IllegalMove:
      record.verdict = forfeit(side, "rules infraction", who + " " + detail);
      return;
    case Fault::Crash:
      record.verdict = forfeit(side, "abandoned",
                               who + "'s engine crashed" + (detail.empty() ? "" : ": " + detail));
      break;
    default:
      record.verdict = forfeit(side, "abandoned", who + "'s engine hangs: " + detail);
      break;
  }
  killEngine(player.process);
}

// The problem with a bestmove text, or an empty text for a legal move.
std::string badMoveDetail(const std::string& text) {
  if (text.empty()) return "sends no move";
  if (!looksLikeUciMove(text)) return "sends a malformed move: " + text;
  return "plays an illegal move: " + text;
}

std::string secondWord(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  word.clear();
  words >> word;
  return word;
}

// What an engine answered to "go".
struct Reply {
  ReadStatus status;
  std::string move;  // the word after "bestmove"
  SearchInfo info;
  Microseconds elapsed;
};

// Sends the position command and "go", and waits for "bestmove" until the mover's
// time and the grace have passed.
Reply askForMove(Player& player, const std::string& position, const GameRules& rules,
                 const Microseconds clocks[2], Colour side) {
  sendLine(player.process, position);
  sendLine(player.process, goCommand(rules.limit, clocks));
  const auto start = MatchClock::now();
  const auto deadline =
      start + moveAllowance(rules.limit, clocks[side]) + std::chrono::milliseconds(rules.graceMs);
  Reply reply{ReadStatus::Line, "", SearchInfo{}, Microseconds(0)};
  std::string line;
  while ((reply.status = readLine(player.process, line, deadline)) == ReadStatus::Line &&
         !startsWithWord(line, "bestmove"))
    readInfo(line, reply.info);
  reply.elapsed = std::chrono::duration_cast<Microseconds>(MatchClock::now() - start);
  if (reply.status == ReadStatus::Line) reply.move = secondWord(line);
  return reply;
}

// How far the reply came after the mover's time ran out (negative: in time).
// A clock carries what it lost below zero into the next move.
Microseconds overrun(const MoveLimit& limit, Microseconds clock, Microseconds elapsed) {
  switch (limit.kind) {
    case LimitKind::Clock:
      return elapsed - clock;
    case LimitKind::MoveTime:
      return elapsed - std::chrono::milliseconds(limit.amount);
    default:
      return Microseconds(0);
  }
}

// Judges a reply's time; false when it loses the game. A reply past its time but
// within the tolerance is counted, not punished.
bool chargeTime(GameRecord& record, Player& player, Colour side, const GameRules& rules,
                Microseconds clocks[2], Microseconds elapsed) {
  const Microseconds over = overrun(rules.limit, clocks[side], elapsed);
  if (over > std::chrono::milliseconds(rules.toleranceMs)) {
    endByFault(record, player, side, Fault::TimeLoss, std::to_string(toMs(over)) + " ms over");
    return false;
  }
  if (over > Microseconds(0)) {
    ++record.overruns[side];
    record.worstOverrunMs[side] = std::max(record.worstOverrunMs[side], toMs(over));
  }
  if (rules.limit.kind == LimitKind::Clock)
    clocks[side] += std::chrono::milliseconds(rules.limit.incMs) - elapsed;
  return true;
}

// Readies both engines for the game; false when one cannot play it.
bool preparePlayers(GameRecord& record, Player* players[2]) {
  for (Colour side : {White, Black}) {
    std::string detail;
    const ReadStatus status = preparePlayer(*players[side], detail);
    if (status == ReadStatus::Line) continue;
    if (status == ReadStatus::Interrupted)
      record.interrupted = true;
    else
      endByFault(record, *players[side], side,
                 status == ReadStatus::Closed ? Fault::Crash : Fault::Hang, detail);
    return false;
  }
  return true;
}

}  // namespace

const char* faultName(Fault fault) {
  switch (fault) {
    case Fault::TimeLoss:
      return "time";
    case Fault::IllegalMove:
      return "illegal";
    case Fault::Crash:
      return "crash";
    case Fault::Hang:
      return "hang";
    default:
      return "none";
  }
}

GameRecord playGame(Player& white, Player& black, const Opening& opening, const GameRules& rules) {
  GameRecord record;
  record.fen = opening.fen;
  record.openingName = opening.name;
  record.chess960 = rules.chess960;
  auto game = std::make_unique<GameState>();
  startGame(*game, opening.fen.empty() ? nullptr : opening.fen.c_str(), rules.chess960);
  record.firstSide = Colour(game->pos.sideToMove);
  const std::string position =
      opening.fen.empty() ? "position startpos" : "position fen " + opening.fen;
  std::string moveTexts;
  for (size_t i = 0; i < opening.uciMoves.size(); ++i) {
    playMove(*game, legalMoveNamed(game->pos, opening.uciMoves[i], rules.chess960));
    record.moves.push_back(opening.sanMoves[i]);
    record.comments.emplace_back();
    moveTexts += " " + opening.uciMoves[i];
  }

  Player* players[2] = {&white, &black};
  if (!preparePlayers(record, players)) return record;
  Microseconds clocks[2] = {std::chrono::milliseconds(rules.limit.baseMs),
                            std::chrono::milliseconds(rules.limit.baseMs)};
  for (int plies = int(record.moves.size());; ++plies) {
    record.verdict = judgePosition(*game, plies, rules.maxPlies);
    if (record.verdict.over) return record;
    const Colour side = Colour(game->pos.sideToMove);
    Player& player = *players[side];
    const Reply reply = askForMove(
        player, position + (moveTexts.empty() ? "" : " moves" + moveTexts), rules, clocks, side);
    switch (reply.status) {
      case ReadStatus::Interrupted:
        record.interrupted = true;
        return record;
      case ReadStatus::Closed:
        endByFault(record, player, side, Fault::Crash, "");
        return record;
      case ReadStatus::Timeout:
        endByFault(record, player, side, Fault::Hang,
                   "no bestmove " + std::to_string(rules.graceMs) + " ms after its time");
        return record;
      default:
        break;
    }
    if (!chargeTime(record, player, side, rules, clocks, reply.elapsed)) return record;
    const Move move = legalMoveNamed(game->pos, reply.move, rules.chess960);
    if (move == NoMove) {
      endByFault(record, player, side, Fault::IllegalMove, badMoveDetail(reply.move));
      return record;
    }
    record.moves.push_back(moveToSan(game->pos, move));
    record.comments.push_back(moveComment(reply.info, reply.elapsed.count() / 1e6));
    playMove(*game, move);
    moveTexts += " " + reply.move;
  }
}
