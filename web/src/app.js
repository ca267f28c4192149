// The page: a game against Vell at a chosen level and time, standard or
// Chess960, infinite analysis with several lines, loaded games kept as records
// (load/, record/), and the review of a game (review/). The game keeps its own
// rules (games/standard.js on chess.js, games/chess960.js on the engine's own
// code); the engine only searches.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "../vendor/cm-chessboard/src/Chessboard.js";
import { Arrows } from "../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { Markers, MARKER_TYPE } from "../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from "../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Engine } from "./engine.js";
import { Chess960Game, randomSetUp, SetUpCount } from "./games/chess960.js";
import { movedSquares } from "./games/highlight.js";
import { numberedLine } from "./games/numbering.js";
import { loadRules } from "./games/rules.js";
import { StandardGame, StandardStartFen } from "./games/standard.js";
import { Loader } from "./load/loading.js";
import { listenForTexts } from "./load/sources.js";
import { renderMoves } from "./movelist.js";
import { Clock, clockText } from "./play/clock.js";
import { offerLevels } from "./play/levels.js";
import { clockText as recordedClockText } from "./record/clocks.js";
import { RecordView } from "./record/view.js";
import { ReviewPanel } from "./review/panel.js";
import { reportSettling } from "./settling.js";
import { barShare, formatScore, whiteScore } from "./uci.js";

const ClockTickMs = 100;

const $ = (id) => document.getElementById(id);

const state = {
  game: new StandardGame(),
  kindName: "", // what the page says the game is, when not a standard one from the start
  record: null, // the Record while the game is a loaded one, which nobody plays on
  human: "w",
  analysing: false,
  lines: [], // analysis lines by multipv index, from White's view
  over: null, // why the game ended, or null while it goes on
  playToken: 0, // a reply that comes back under an older token is dropped
  clock: null, // {w, b, inc, running, since} in ms while a clock game runs
  result: null, // the result a loaded game ended with, or null
  ready: false,
};

// --- messages ---------------------------------------------------------------

function showError(message) {
  const box = $("error");
  box.textContent = message;
  box.hidden = false;
}

function clearError() {
  $("error").hidden = true;
  $("error").textContent = "";
}

function setStatus(text) {
  $("status").textContent = text;
}

// --- the engine -------------------------------------------------------------

const engine = new Engine("engine/worker.js", (message) => {
  state.ready = false;
  document.body.dataset.engine = "failed";
  showError(message);
  setStatus("The engine is not available.");
});
engine.onSearchChange = (searching) => {
  document.body.dataset.engine = searching ? "searching" : "idle";
};

// The options every search sends: the engine plays the game's kind.
function gameOptions() {
  return new Map([["UCI_Chess960", state.game.chess960 ? "true" : "false"]]);
}

function levelOptions() {
  const level = $("level").value;
  const options = gameOptions();
  options.set("MultiPV", 1);
  if (level === "full") options.set("UCI_LimitStrength", "false");
  else {
    options.set("UCI_LimitStrength", "true");
    options.set("UCI_Elo", level);
  }
  return options;
}

// --- the board --------------------------------------------------------------

const board = new Chessboard($("board"), {
  position: StandardStartFen,
  assetsUrl: "vendor/cm-chessboard/assets/",
  style: { pieces: { file: "pieces/standard.svg" }, animationDuration: 150 },
  extensions: [
    { class: Markers, props: { autoMarkers: MARKER_TYPE.square } },
    { class: PromotionDialog },
    { class: Arrows },
  ],
});

reportSettling(board);

function humanMayMove() {
  if (!state.ready || state.over || review.active || state.record) return false;
  return state.analysing || state.game.turn() === state.human;
}

function onBoardInput(event) {
  if (review.active) return review.boardInput(event);
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!humanMayMove()) return false;
      const targets = state.game.targets(event.squareFrom);
      event.chessboard.addLegalMovesMarkers(targets.map((to) => ({ to })));
      return targets.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput:
      return tryHumanMove(event.squareFrom, event.squareTo);
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      event.chessboard.removeLegalMovesMarkers();
      return true;
  }
  return true;
}

function tryHumanMove(from, to) {
  board.removeLegalMovesMarkers();
  const candidates = state.game.candidates(from, to);
  if (candidates.length === 0) return false;
  if (candidates.some((m) => m.promotion)) {
    board.showPromotionDialog(to, state.game.turn(), (result) => {
      const piece = result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected && result.piece.charAt(1);
      const chosen = candidates.find((m) => m.promotion === piece);
      if (chosen) playHumanMove(chosen.uci);
      else board.setPosition(state.game.fen(), true);
    });
    return true;
  }
  // Played once the board has finished its own part of the input, which moves
  // the dropped piece: a Chess960 castling onto the rook then shows the game's
  // position, and a drop onto an own piece is not cut short by a new position.
  setTimeout(() => playHumanMove(candidates[0].uci), 0);
  return true;
}

function playHumanMove(uci) {
  clearError();
  state.game.play(uci);
  afterMove();
}

// Shows the game as it stands and sets what comes next: the engine's reply,
// the analysis of the new position, or the end of the game.
function afterMove() {
  switchClock();
  refresh();
  if (!state.over) {
    const reason = endOfGame(state.game);
    if (reason) endGame(reason);
  }
  if (state.analysing) analyse();
  else if (!state.over && !state.record && state.game.turn() !== state.human) engineMove();
}

// --- the end of the game ----------------------------------------------------

// What the page says of the end the rules find, or null while the game goes on.
function endOfGame(game) {
  const loser = game.turn() === "w" ? "White" : "Black";
  const winner = game.turn() === "w" ? "Black" : "White";
  switch (game.end()) {
    case "checkmate":
      return `${loser} is checkmated: ${winner} wins.`;
    case "stalemate":
      return "Stalemate: a draw.";
    case "insufficient material":
      return "Neither side can mate: a draw.";
    case "threefold repetition":
      return "Threefold repetition: a draw.";
    case "fifty moves":
      return "Fifty moves without a capture or a pawn move: a draw.";
    default:
      return null;
  }
}

// The game's result for its PGN: the rules' verdict, else the one it was
// loaded with, else "*".
function gameResult() {
  const end = state.game.end();
  if (end === "checkmate") return state.game.turn() === "w" ? "0-1" : "1-0";
  if (end) return "1/2-1/2";
  return state.result || "*";
}

function endGame(reason) {
  state.over = reason;
  state.playToken++;
  if (!state.analysing) engine.cancel();
  stopClock();
  refresh();
}

// --- playing ----------------------------------------------------------------

function goLine() {
  const [kind, a, b] = $("time").value.split(":");
  if (kind === "move") return `go movetime ${a}`;
  const c = state.clock;
  const inc = Number(b);
  return `go wtime ${Math.max(1, Math.floor(c.w))} btime ${Math.max(1, Math.floor(c.b))} winc ${inc} binc ${inc}`;
}

async function engineMove() {
  if (review.active || state.record) return;
  const token = ++state.playToken;
  refresh();
  const best = await engine.search(levelOptions(), state.game.positionCommand(), goLine(), () => {});
  if (token !== state.playToken || best === undefined || state.analysing || review.active) return;
  if (best === null) return refresh();
  if (!state.game.play(best)) {
    showError(`The engine answered with an illegal move: ${best}`);
    return refresh();
  }
  afterMove();
}

function takeBack() {
  clearError();
  state.playToken++;
  engine.cancel();
  const history = state.game.history();
  if (history.length === 0) return;
  state.game.undo();
  // In a game, go back to the person's own move.
  if (!state.analysing && state.game.turn() !== state.human && state.game.history().length > 0) {
    state.game.undo();
  }
  state.over = null;
  state.result = null;
  afterMove();
}

// A new game of the kind chosen: standard, or Chess960 from the set-up number
// given (0..959) or one drawn at random.
async function newGame() {
  clearError();
  let game = new StandardGame();
  let name = "";
  if ($("variant").value === "chess960") {
    const number = setUpNumber();
    if (number === null) return;
    try {
      const rules = await loadRules();
      game = new Chess960Game(rules, rules.startFen(number));
    } catch (error) {
      showError(`Chess960 is not available: ${error.message || error}`);
      return;
    }
    name = `Chess960 #${number}`;
  }
  board.setOrientation(state.human === "w" ? COLOR.white : COLOR.black);
  setGame(game, name);
}

// The Chess960 set-up number in its field, a random one when it is empty, or
// null (and an error shown) for anything else.
function setUpNumber() {
  const text = $("setup-number").value.trim();
  if (text === "") return randomSetUp();
  const number = Number(text);
  if (Number.isInteger(number) && number >= 0 && number < SetUpCount) return number;
  showError(`A Chess960 set-up is numbered 0 to ${SetUpCount - 1}.`);
  return null;
}

// --- the clock --------------------------------------------------------------

function startClock() {
  state.clock = state.record ? null : Clock.fromSetting($("time").value);
  switchClock();
}

function switchClock() {
  state.clock?.switchTo(state.game.turn(), state.game.history().length > 0, state.over);
}

function stopClock() {
  state.clock?.stop();
}

function tickClock() {
  const c = state.clock;
  if (!c || !c.running) return;
  if (state.analysing) return c.pause(); // analysis pauses the game
  if (c.left(c.running) <= 0) {
    c.flag();
    const side = c.running === "w" ? "White" : "Black";
    const other = c.running === "w" ? "b" : "w";
    endGame(!hasPiecesBesideKing(state.game.fen(), other) ? `${side} ran out of time, but the other side cannot mate: a draw.` : `${side} ran out of time and loses.`);
    return;
  }
  showClocks();
}

// The clocks beside the board: the game's, or in a record the players' clock
// times at the move on view, where the record has them.
function showClocks() {
  const c = state.clock;
  for (const id of ["top-player", "bottom-player"]) {
    const side = playerSide(id);
    const clock = $(id).querySelector(".clock");
    const recorded = state.record?.clockAt(view.ply, side) ?? null;
    clock.hidden = !c && recorded === null;
    clock.classList.toggle("running", c?.running === side);
    if (c) clock.textContent = clockText(c.left(side));
    else if (recorded !== null) clock.textContent = recordedClockText(recorded);
  }
}

// --- analysis ---------------------------------------------------------------

// Analyses the position on view.
function analyse() {
  state.lines = [];
  showLines();
  const game = shownGame();
  if (["checkmate", "stalemate"].includes(game.end())) {
    engine.cancel();
    return;
  }
  const options = gameOptions();
  options.set("UCI_LimitStrength", "false");
  options.set("MultiPV", Number($("lines").value));
  const fen = game.fen();
  const whiteToMove = game.turn() === "w";
  engine.search(options, game.positionCommand(), "go infinite", (info) => {
    if (info.nps !== undefined) $("nps").textContent = `${Math.round(info.nps / 1000)} kN/s`;
    if (!info.pv || !info.pv.length || !info.score || info.score.bound) return;
    const index = (info.multipv || 1) - 1;
    state.lines[index] = { depth: info.depth, score: whiteScore(info.score, whiteToMove), san: numberedLine(fen, game.lineSan(fen, info.pv)) };
    showLines();
  });
}

function setAnalysing(on) {
  state.analysing = on;
  $("analyse").setAttribute("aria-pressed", String(on));
  $("analyse").textContent = on ? "Stop analysis" : "Analyse";
  state.playToken++;
  if (on) {
    analyse();
  } else {
    engine.cancel();
    state.clock?.pause();
    $("nps").textContent = "";
    refresh();
    if (!state.over && state.game.turn() !== state.human) engineMove();
  }
  refresh();
}

function showLines() {
  const list = $("pv-lines");
  list.replaceChildren();
  for (const line of state.lines) {
    if (!line) continue;
    const item = document.createElement("li");
    const depth = document.createElement("span");
    depth.className = "depth";
    depth.textContent = `d${line.depth}`;
    const score = document.createElement("span");
    score.className = "score";
    score.textContent = formatScore(line.score);
    const moves = document.createElement("span");
    moves.className = "pv";
    moves.textContent = line.san;
    item.append(depth, score, moves);
    list.append(item);
  }
  showEvaluation(state.lines[0]?.score);
}

// The evaluation bar at a White-view score; level without one.
function showEvaluation(score) {
  $("eval-bar").querySelector(".eval-white").style.height = `${(barShare(score) * 100).toFixed(1)}%`;
  $("eval-bar").title = score ? `Evaluation ${formatScore(score)} (White's view)` : "Evaluation";
}

// --- positions --------------------------------------------------------------

// A FEN sets up a game of the kind chosen in the Game menu.
async function loadFen() {
  const fen = $("fen-input").value.trim();
  const chess960 = $("variant").value === "chess960";
  let game;
  try {
    game = chess960 ? new Chess960Game(await loadRules(), fen) : new StandardGame(fen);
  } catch (error) {
    showError(`That FEN was not set up: ${error.message || error}`);
    return;
  }
  setGame(game, chess960 ? "Chess960, set up" : "Set up");
}

// A record's game, from the loader.
function openRecord(game, record) {
  $("variant").value = game.chess960 ? "chess960" : "standard";
  showSetUpField();
  setGame(game, game.chess960 ? "Chess960" : "", record);
}

// Replaces the game. record: the Record when it is a loaded game, which keeps
// its result and which the engine does not play on.
function setGame(game, kindName, record = null) {
  clearError();
  review.close(false);
  state.playToken++;
  engine.cancel();
  state.game = game;
  state.kindName = kindName;
  state.record = record;
  if (!record) loader.forget();
  view.reset(game);
  state.result = record && record.result !== "*" ? record.result : null;
  state.over = state.result ? `The game ended ${state.result}.` : null;
  startClock();
  afterMove();
}

// --- the record's view ------------------------------------------------------

// The game as the board shows it: in a record, up to the move on view.
function shownGame() {
  return state.record ? view.shown : state.game;
}

// Shows the record's position after ply moves; the analysis follows.
function showView(ply) {
  view.show(ply);
  if (state.analysing) analyse();
  refresh();
}

// The review's move on view: the record's view and the FEN line follow it.
function followReview(ply, fen) {
  if (state.record) view.show(ply);
  $("fen-output").textContent = fen;
}

// A new game from the position on view, the person playing the side chosen
// under Play against the engine.
function playFromHere() {
  const game = state.game.upTo(view.ply);
  board.setOrientation(state.human === "w" ? COLOR.white : COLOR.black);
  setGame(game, state.kindName ? `${state.kindName}, played on` : "Played on");
}

function onRecordKey(event) {
  if (!state.record || review.active) return;
  const ply = view.stepped(event);
  if (ply === null) return;
  event.preventDefault();
  showView(ply);
}

// --- the review -------------------------------------------------------------

// The time, depth or node count per position from the review menu, "kind:amount".
function reviewLimit() {
  const [kind, amount] = $("review-limit").value.split(":");
  return { kind, amount: Number(amount) };
}

// Reviews the game as loaded, when it is still that game, else as the page
// writes it. Play and analysis wait meanwhile.
function startReview() {
  if (state.game.history().length === 0) return;
  if (state.record) review.start(state.record.text, state.record.number, reviewLimit());
  else review.start(state.game.pgn(gameResult()), 1, reviewLimit());
}

function pausePlay() {
  state.playToken++;
  if (state.analysing) setAnalysing(false);
  engine.cancel();
  stopClock();
  refresh();
}

function resumePlay() {
  state.lines = [];
  showLines();
  afterMove();
}

// True when the side ("w" or "b") has a piece beside its king in fen.
function hasPiecesBesideKing(fen, side) {
  const placement = fen.split(" ")[0];
  return [...placement].some((c) => /[pnbrq]/i.test(c) && (c === c.toUpperCase()) === (side === "w"));
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    setStatus(`${what} copied.`);
  } catch {
    $("fen-output").textContent = text;
    setStatus(`${what} is shown below the buttons to copy by hand.`);
  }
}


// --- showing the game -------------------------------------------------------

function playerSide(id) {
  const bottom = board.getOrientation() === COLOR.white ? "w" : "b";
  return id === "bottom-player" ? bottom : bottom === "w" ? "b" : "w";
}

function showPlayers() {
  for (const id of ["top-player", "bottom-player"]) {
    const side = playerSide(id);
    const name = side === state.human ? "You" : "Vell";
    const label = state.record ? state.record.label(side) : `${name} (${side === "w" ? "White" : "Black"})`;
    $(id).querySelector(".player-name").textContent = label;
  }
  showClocks();
}

function statusText() {
  if (!state.ready) return document.body.dataset.engine === "failed" ? "The engine is not available." : "Loading the engine…";
  if (state.record) return state.record.status();
  if (state.over) return state.over;
  const side = state.game.turn() === "w" ? "White" : "Black";
  if (state.analysing) return `Analysing — ${side} to move.`;
  if (state.game.turn() === state.human) return `Your move (${side}).`;
  return "Vell is thinking…";
}

// Shows the game as it stands; while a review is shown, the board, the move
// list and the status are the review's.
function refresh() {
  const history = state.game.history();
  const shown = shownGame();
  document.body.dataset.plies = String(history.length);
  $("game-kind").textContent = state.kindName;
  showPlayers();
  $("take-back").disabled = history.length === 0 || review.active || state.record !== null;
  $("play-here").hidden = !state.record;
  $("play-here").textContent = `Play from here as ${state.human === "w" ? "White" : "Black"}`;
  $("analyse").disabled = review.active;
  $("review-start").disabled = history.length === 0 || review.running;
  if (review.active) return;
  $("fen-output").textContent = shown.fen();
  board.setPosition(shown.fen(), true);
  board.removeMarkers(MARKER_TYPE.frame);
  const last = shown.history().at(-1);
  if (last) for (const square of movedSquares(last, shown.chess960)) board.addMarker(MARKER_TYPE.frame, square);
  setStatus(statusText());
  if (!state.record) return renderMoves($("moves"), history);
  const moves = history.map((move, index) => ({ ...move, ...state.record.notes(index + 1) }));
  renderMoves($("moves"), moves, { selected: view.ply, onPick: showView, opening: state.record.openingComment() });
}

function showSetUpField() {
  $("setup-field").hidden = $("variant").value !== "chess960";
}

// --- start-up ---------------------------------------------------------------

const review = new ReviewPanel(board, {
  onOpen: pausePlay,
  onClose: resumePlay,
  copy: copyText,
  status: setStatus,
  error: showError,
  evaluation: showEvaluation,
  view: followReview,
});

const loader = new Loader($("game-list"), $("load-progress"), { open: openRecord, error: showError });
const view = new RecordView();

function bindControls() {
  $("new-game").addEventListener("click", newGame);
  $("variant").addEventListener("change", () => {
    showSetUpField();
    newGame();
  });
  $("setup-number").addEventListener("keydown", (event) => {
    if (event.key === "Enter") newGame();
  });
  $("review-start").addEventListener("click", startReview);
  $("take-back").addEventListener("click", takeBack);
  $("flip").addEventListener("click", () => {
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
    showPlayers();
  });
  $("colour").addEventListener("change", () => {
    state.human = $("colour").value;
    board.setOrientation(state.human === "w" ? COLOR.white : COLOR.black);
    state.playToken++;
    if (!state.analysing) engine.cancel();
    afterMove();
  });
  $("time").addEventListener("change", () => {
    startClock();
    showClocks();
  });
  $("analyse").addEventListener("click", () => setAnalysing(!state.analysing));
  $("lines").addEventListener("change", () => {
    if (state.analysing) analyse();
  });
  $("load-fen").addEventListener("click", loadFen);
  $("fen-input").addEventListener("keydown", (event) => {
    if (event.key === "Enter") loadFen();
  });
  listenForTexts({ textarea: $("pgn-input"), button: $("load-pgn"), file: $("pgn-file") }, (text) => loader.load(text));
  $("play-here").addEventListener("click", playFromHere);
  document.addEventListener("keydown", onRecordKey);
  $("copy-fen").addEventListener("click", () => copyText(review.active ? review.shownFen() : shownGame().fen(), "The FEN"));
  $("copy-pgn").addEventListener("click", () => copyText(state.record ? state.record.text : state.game.pgn(gameResult()), "The PGN"));
  board.enableMoveInput(onBoardInput);
  setInterval(tickClock, ClockTickMs);
}

async function start() {
  bindControls();
  refresh();
  const { name, options } = await engine.start();
  $("engine-name").textContent = name;
  offerLevels($("level"), options);
  state.ready = true;
  document.body.dataset.engine = "idle";
  startClock();
  afterMove();
}

window.addEventListener("error", (event) => showError(`Page error: ${event.message}`));
window.addEventListener("unhandledrejection", (event) => showError(`Page error: ${event.reason}`));
start().catch((error) => showError(`The page could not start: ${error.message || error}`));
