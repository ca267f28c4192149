// Practice on a reviewed game's mistakes: for each `?` and `??` move of the
// chosen side, the board shows the position before it and asks for a better
// move. The engine judges each try as the review judged the move played; a try
// within the inaccuracy threshold of the best move is found, any other is
// refused with the review's reason for its mark where it gives one, and the
// engine's reply. The best line is shown on request, and the end sums up what
// was found and what was missed.
//
// Its state is on #practice as data-state, for the page and its tests:
// "turning" (to the next mistake), "asking" (waiting for a move), "judging",
// "refused", "found", "shown" (the best line, after giving up), "done" (the
// summary); data-tried holds the SAN of the last move judged.
import { ARROW_TYPE } from "../../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { INPUT_EVENT_TYPE } from "../../vendor/cm-chessboard/src/Chessboard.js";
import { MARKER_TYPE } from "../../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import { Chess960Game } from "../games/chess960.js";
import { numberedLine } from "../games/numbering.js";
import { loadRules } from "../games/rules.js";
import { StandardGame } from "../games/standard.js";
import { markSymbol } from "../movelist.js";
import { typedMove } from "../play/typing.js";
import { playedText } from "../review/played.js";
import { scoreText } from "../review/score.js";

const $ = (id) => document.getElementById(id);

const PractisedMarks = new Set(["mistake", "blunder"]);

// The moves to practise: the marked mistakes and blunders of side ("w", "b"
// or "both"), from an annotation's moves, in the game's order.
export function mistakesOf(annotation, side) {
  return annotation.moves.filter((move) => PractisedMarks.has(move.mark) && (side === "both" || move.colour.startsWith(side)));
}

// A refused try in words: the review's reason joined to the move ("Nh5??
// loses the knight on h5 to 13. Nxh5."; a reason opens with a word or with a
// numbered move, so that only its first letter changes), then the engine's
// reply (replyLine, numbered) and where it leads; without a reason, "Nh5??
// fails to 13. Nxh5 … (+3.56)."
function refusalText(verdict, replyLine) {
  const tried = `${verdict.san}${markSymbol(verdict.mark)}`;
  const score = scoreText(verdict.score);
  const scored = score ? ` (${score})` : "";
  if (!verdict.reasonText) return `${tried} fails${replyLine ? ` to ${replyLine}` : ""}${scored}.`;
  const reason = verdict.reasonText.charAt(0).toLowerCase() + verdict.reasonText.slice(1);
  return `${tried} ${reason}${replyLine ? ` Line: ${replyLine}${scored}.` : ""}`;
}

export class Practice {
  // board: the page's chessboard; hooks: judge(index, uci) resolving with the
  // core's verdict, status(text), asked(ply, fen) when the position before the
  // mistake at ply is shown, onEnd() once practice is left.
  constructor(board, hooks) {
    this.board = board;
    this.hooks = hooks;
    this.run = null; // {game, records, items, at, results, position}
    $("practice-best").addEventListener("click", () => this.showBest());
    $("practice-next").addEventListener("click", () => this.next());
    $("practice-end").addEventListener("click", () => this.end());
  }

  get active() {
    return this.run !== null;
  }

  // Starts on the mistakes of side in a reviewed game: game (gameJson),
  // records (recordJson by position) and annotation (annotation.json).
  start({ game, records, annotation }, side) {
    const items = mistakesOf(annotation, side);
    this.run = { game, records, items, at: -1, results: [], position: null };
    $("practice").hidden = false;
    if (items.length === 0) {
      this.setState("done");
      $("practice-prompt").textContent = "No mistakes to practise for that side.";
      $("practice-verdict").textContent = "";
      this.showButtons();
      return;
    }
    this.next();
  }

  // Leaves practice; the page shows the review again.
  end() {
    if (!this.run) return;
    this.run = null;
    $("practice").hidden = true;
    this.board.removeArrows();
    this.hooks.onEnd();
  }

  item() {
    return this.run.items[this.run.at];
  }

  setState(state) {
    $("practice").dataset.state = state;
    this.showButtons();
  }

  get state() {
    return $("practice").dataset.state;
  }

  showButtons() {
    const state = this.state;
    $("practice-best").hidden = state === "done" || state === "found" || state === "shown";
    const busy = state === "judging" || state === "turning";
    $("practice-best").disabled = busy;
    $("practice-next").hidden = state === "done";
    $("practice-next").textContent = state === "found" || state === "shown" ? "Next" : "Skip";
    $("practice-next").disabled = busy;
  }

  // The next mistake, or the summary after the last.
  async next() {
    const run = this.run;
    if (run.at >= 0 && !run.results[run.at]) run.results[run.at] = "missed";
    this.setState("turning");
    run.at++;
    if (run.at >= run.items.length) return this.summarise();
    const item = this.item();
    run.position = await this.positionBefore(item.ply);
    if (this.run !== run) return;
    const mover = run.position.turn();
    await this.showPosition();
    if (this.run !== run) return;
    const side = mover === "w" ? "White" : "Black";
    $("practice-prompt").textContent =
      `Mistake ${run.at + 1} of ${run.items.length}: ${playedText(run.game, item.ply, item.mark)} was played. Find a better move for ${side}.`;
    $("practice-verdict").textContent = "";
    delete $("practice").dataset.tried;
    this.setState("asking");
    this.hooks.asked(item.ply, run.position.fen());
    this.hooks.status($("practice-prompt").textContent);
  }

  // A move typed instead of played on the board: tried when the practice asks
  // for one. Null when it is tried, else what to say of it.
  typedMove(text) {
    const position = this.run?.position;
    if (!position || !["asking", "refused"].includes(this.state)) return "Wait for the position to practise.";
    const uci = typedMove(text, position.legalMoves());
    if (!uci) return `${text} is no legal move here.`;
    this.tryMove(uci);
    return null;
  }

  // The game before the move at ply, with its rules, to take moves on the board.
  async positionBefore(ply) {
    const game = this.run.game;
    const before = game.moves.slice(0, ply - 1).map((move) => move.uci);
    if (game.chess960) return new Chess960Game(await loadRules(), game.startFen, before);
    return new StandardGame(ply === 1 ? game.startFen : game.moves[ply - 2].fen);
  }

  // Puts the position back on the board; resolves once the board has drawn it
  // and takes moves again.
  async showPosition() {
    this.board.removeMarkers(MARKER_TYPE.frame);
    this.board.removeArrows();
    await this.board.setPosition(this.run.position.fen(), true);
  }

  // The board's input while practising: the mover's pieces may move while the
  // page asks for a move (or after a refused try).
  boardInput(event) {
    const position = this.run?.position;
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        if (!position || !["asking", "refused"].includes(this.state)) return false;
        const targets = position.targets(event.squareFrom);
        event.chessboard.addLegalMovesMarkers(targets.map((to) => ({ to })));
        return targets.length > 0;
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.board.removeLegalMovesMarkers();
        const candidates = position.candidates(event.squareFrom, event.squareTo);
        if (candidates.length === 0) return false;
        // A promotion is tried as a queen; the others are rarely better.
        const chosen = candidates.find((m) => m.promotion === "q") ?? candidates[0];
        this.tryMove(chosen.uci);
        return true;
      }
      default:
        event.chessboard.removeLegalMovesMarkers();
        return true;
    }
  }

  // Asks the engine about a try and shows what it says.
  async tryMove(uci) {
    const run = this.run;
    const item = this.item();
    this.setState("judging");
    $("practice-verdict").textContent = "Vell is looking at that move…";
    let verdict;
    try {
      verdict = await this.hooks.judge(item.ply - 1, uci);
    } catch (error) {
      if (this.run !== run) return;
      $("practice-verdict").textContent = `That move could not be judged: ${error.message || error}`;
      await this.showPosition();
      return this.setState("refused");
    }
    if (this.run !== run || this.item() !== item) return;
    $("practice").dataset.tried = verdict.san;
    if (!verdict.legal) {
      $("practice-verdict").textContent = "That move is not legal here.";
      await this.showPosition();
      return this.setState("refused");
    }
    if (!verdict.mark) {
      if (!run.results[run.at]) run.results[run.at] = "found";
      const score = scoreText(verdict.score);
      const best = verdict.bestLine[0];
      const same = verdict.san === best ? "the engine's best move" : `as good as the engine's ${best}`;
      $("practice-verdict").textContent = `${verdict.san} is right${score ? ` (${score})` : ""}: ${same}.`;
      return this.setState("found");
    }
    const reply = verdict.replyLine.length ? numberedLine(afterFen(run.position.fen()), verdict.replyLine) : "";
    $("practice-verdict").textContent = `${refusalText(verdict, reply)} Try another move.`;
    await this.showPosition();
    if (this.run === run) this.setState("refused");
  }

  // Gives up on this mistake: the best move as an arrow and its line in words.
  async showBest() {
    const run = this.run;
    const record = run.records[this.item().ply - 1];
    if (!record) return;
    run.results[run.at] = run.results[run.at] ?? "missed";
    await this.showPosition();
    if (record.bestUci) this.board.addArrow(ARROW_TYPE.success, record.bestUci.slice(0, 2), record.bestUci.slice(2, 4));
    const score = scoreText(record.score);
    $("practice-verdict").textContent = `Best: ${numberedLine(run.position.fen(), record.line)}${score ? ` (${score})` : ""}.`;
    this.setState("shown");
  }

  summarise() {
    const run = this.run;
    const found = run.results.filter((result) => result === "found").length;
    const missed = run.items.length - found;
    const summary = $("practice-prompt");
    summary.textContent = `Practice done: found ${found}, missed ${missed} of ${run.items.length}.`;
    summary.dataset.found = String(found);
    summary.dataset.missed = String(missed);
    const list = run.items.map((item, index) => `${playedText(run.game, item.ply, item.mark)} ${run.results[index]}`);
    $("practice-verdict").textContent = list.join(", ");
    this.board.removeArrows();
    this.setState("done");
    this.hooks.status(summary.textContent);
  }
}

// A FEN with the other side to move: the reply's numbering starts from there.
function afterFen(fen) {
  const fields = fen.split(" ");
  const white = fields[1] === "w";
  fields[1] = white ? "b" : "w";
  if (!white) fields[5] = String(Number(fields[5]) + 1);
  return fields.join(" ");
}
