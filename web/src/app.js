// The page: a game against Vell at a chosen level and time, standard or
// Chess960, moves played on the board or typed, the game ended by the rules,
// the clock, a resignation, a draw agreed or an abort; infinite analysis with
// several lines (analysis/), loaded games kept as records (load/, record/), the
// review of a game (review/), and what is kept across a reload (play/saving.js,
// page/settings.js). The game keeps its own rules (games/standard.js on
// chess.js, games/chess960.js on the engine's own code); the engine only
// searches.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "../vendor/cm-chessboard/src/Chessboard.js";
import { Arrows } from "../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { Markers, MARKER_TYPE } from "../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from "../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Analysis, showEvaluation } from "./analysis/analysis.js";
import { Engine } from "./engine.js";
import { Chess960Game, randomSetUp, SetUpCount } from "./games/chess960.js";
import { movedSquares } from "./games/highlight.js";
import { replayedGame } from "./games/replay.js";
import { loadRules } from "./games/rules.js";
import { StandardGame, StandardStartFen } from "./games/standard.js";
import { Loader } from "./load/loading.js";
import { openingText } from "./load/reader.js";
import { listenForTexts } from "./load/sources.js";
import { renderMoves } from "./movelist.js";
import { copyText } from "./page/clipboard.js";
import { clearError, setStatus, showError } from "./page/messages.js";
import { KeptControls, keepSettings } from "./page/settings.js";
import { Clock } from "./play/clock.js";
import { acceptsDraw, DrawLookGo } from "./play/draw.js";
import { fullStrengthOptions, gameOptions, levelOptions } from "./play/engineoptions.js";
import { abortEnd, agreedDrawEnd, flagEnd, hasPiecesBesideKing, recordedEnd, resignEnd, rulesEnd } from "./play/ending.js";
import { offerLevels } from "./play/levels.js";
import { showClocks, showPlayers } from "./play/players.js";
import { saveGame, savedGame, savedLoadedText, saveLoadedText } from "./play/saving.js";
import { statusText } from "./play/status.js";
import { playedTags } from "./play/tags.js";
import { typedMove } from "./play/typing.js";
import { RecordView } from "./record/view.js";
import { ReviewPanel } from "./review/panel.js";
import { quietenMissingSquares } from "./quietboard.js";
import { reportSettling } from "./settling.js";

const ClockTickMs = 100;

const $ = (id) => document.getElementById(id);

const state = {
  game: new StandardGame(),
  kindName: "", // what the page says the game is, when not a standard one from the start
  record: null, // the Record while the game is a loaded one, which nobody plays on
  human: "w",
  orientation: "w", // the side at the bottom of the board, where the board turns to
  analysing: false,
  over: null, // how the game ended (play/ending.js), or null while it goes on
  playToken: 0, // a reply that comes back under an older token is dropped
  clock: null, // the Clock while a clock game runs
  meta: null, // {date, level, time} of a game played on the page
  drawOfferedAt: -1, // the number of moves played when the person last offered a draw
  considering: false, // Vell is weighing a draw offer
  note: "", // what the status says before the turn, until the next move
  ready: false,
  restoring: true, // nothing is kept until what was kept has come back
};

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

const analysis = new Analysis(engine, () => gameOptions(state.game.chess960));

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
quietenMissingSquares(board);

// Turns the board so that side ("w" or "b") is at the bottom. The board turns
// once at a time, so the turns wait in line; the page's labels follow at once.
let turning = Promise.resolve();
function orient(side) {
  state.orientation = side;
  const colour = side === "w" ? COLOR.white : COLOR.black;
  turning = turning.then(() => board.getOrientation() === colour || board.setOrientation(colour));
  showPlayers(playersView());
  saveState();
}

function humanMayMove() {
  if (!state.ready || state.over || state.considering || review.active || state.record) return false;
  return state.analysing || state.game.turn() === state.human;
}

function onBoardInput(event) {
  if (review.active) return review.boardInput(event);
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!humanMayMove() || !event.squareFrom) return false;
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
  if (!humanMayMove()) return false;
  const candidates = state.game.candidates(from, to);
  if (candidates.length === 0) return false;
  if (candidates.some((m) => m.promotion)) {
    board.showPromotionDialog(to, state.game.turn(), (result) => {
      const piece = result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected && result.piece.charAt(1);
      const chosen = candidates.find((m) => m.promotion === piece);
      if (chosen && humanMayMove()) playHumanMove(chosen.uci);
      else board.setPosition(shownGame().fen(), true);
    });
    return true;
  }
  // Played once the board has finished its own part of the input, which moves
  // the dropped piece: a Chess960 castling onto the rook then shows the game's
  // position, and a drop onto an own piece is not cut short by a new position.
  const token = state.playToken;
  setTimeout(() => {
    if (token === state.playToken && humanMayMove()) playHumanMove(candidates[0].uci);
    else refresh();
  }, 0);
  return true;
}

function playHumanMove(uci) {
  clearError();
  state.note = "";
  state.game.play(uci);
  afterMove();
}

// A move typed into the field beside the board: played in a game or in
// analysis, or tried in practice.
function onTypedMove(event) {
  event.preventDefault();
  const input = $("move-input");
  const text = input.value.trim();
  const note = (message) => ($("move-entry-note").textContent = message);
  if (!text) return;
  if (review.practising) {
    const said = review.typedMove(text);
    if (said === null) input.value = "";
    return note(said ?? "");
  }
  if (!humanMayMove()) return note(review.active || state.record ? "Moves are typed in a game, in analysis or in practice." : "It is not your move.");
  const uci = typedMove(text, state.game.legalMoves());
  if (!uci) return note(`${text} is no legal move here.`);
  input.value = "";
  note("");
  playHumanMove(uci);
}

// Shows the game as it stands and sets what comes next: the engine's reply,
// the analysis of the new position, or the end of the game.
function afterMove() {
  switchClock();
  const end = state.over ? null : rulesEnd(state.game);
  if (end) return endGame(end);
  refresh();
  if (state.analysing) analysis.start(shownGame());
  else if (!state.over && !state.record && state.game.turn() !== state.human) engineMove();
}

// --- the end of the game ----------------------------------------------------

// The game's result for its PGN: how it ended, else "*".
function gameResult() {
  return state.over?.result ?? "*";
}

function endGame(end) {
  state.over = end;
  state.playToken++;
  state.considering = false;
  if (!state.analysing) engine.cancel();
  stopClock();
  refresh();
}

// What a game played on the page records of itself as it starts.
function freshMeta() {
  return { date: new Date().toISOString(), level: $("level").value, time: $("time").value };
}

// A game played on the page that has begun and not ended.
function gameInProgress() {
  return !state.record && !state.over && state.game.history().length > 0;
}

// True when nothing would be lost, or the person says the game in progress
// may go.
function mayDiscard() {
  return !gameInProgress() || window.confirm("Discard the game in progress?");
}

function resign() {
  if (gameInProgress() && window.confirm("Resign this game?")) endGame(resignEnd(state.human));
}

function abort() {
  if (!state.record && !state.over && state.game.history().length < 2) endGame(abortEnd());
}

// The person offers a draw, once a move: Vell weighs the position and takes
// the draw or plays on.
async function offerDraw() {
  if (!gameInProgress() || state.game.turn() !== state.human || state.analysing) return;
  state.drawOfferedAt = state.game.history().length;
  state.considering = true;
  const token = ++state.playToken;
  refresh();
  let score = null;
  const best = await engine.search(fullStrengthOptions(state.game.chess960), state.game.positionCommand(), DrawLookGo, (info) => {
    if (info.score && !info.score.bound) score = info.score;
  });
  if (token !== state.playToken) return;
  state.considering = false;
  if (best !== undefined && acceptsDraw(score)) return endGame(agreedDrawEnd());
  state.note = "Vell declines the draw.";
  refresh();
}

// --- playing ----------------------------------------------------------------

function goLine() {
  const [kind, a, b] = $("time").value.split(":");
  if (kind === "move") return `go movetime ${a}`;
  const c = state.clock;
  const inc = Number(b);
  return `go wtime ${Math.max(1, Math.floor(c.left("w")))} btime ${Math.max(1, Math.floor(c.left("b")))} winc ${inc} binc ${inc}`;
}

async function engineMove() {
  if (review.active || state.record) return;
  const token = ++state.playToken;
  refresh();
  const best = await engine.search(levelOptions(state.game.chess960, $("level").value), state.game.positionCommand(), goLine(), () => {});
  if (token !== state.playToken || best === undefined || state.analysing || review.active) return;
  if (best === null) return refresh();
  if (!state.game.play(best)) {
    showError(`The engine answered with an illegal move: ${best}`);
    return refresh();
  }
  state.meta.level = $("level").value;
  afterMove();
}

function takeBack() {
  const history = state.game.history();
  if (history.length === 0 || state.record || (state.over && state.over.by !== "rules")) return;
  clearError();
  state.note = "";
  state.playToken++;
  engine.cancel();
  state.game.undo();
  // In a game, go back to the person's own move.
  if (!state.analysing && state.game.turn() !== state.human && state.game.history().length > 0) {
    state.game.undo();
  }
  state.over = null;
  afterMove();
}

// A new game of the kind chosen: standard, or Chess960 from the set-up number
// given (0..959) or one drawn at random.
async function newGame() {
  if (!mayDiscard()) return;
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
  orient(state.human);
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

// Each side's moves in the game so far.
function movesBySide() {
  const moves = { w: 0, b: 0 };
  for (const move of state.game.history()) moves[move.color]++;
  return moves;
}

function switchClock() {
  state.clock?.switchTo(state.game.turn(), movesBySide(), state.over);
}

function stopClock() {
  state.clock?.stop();
}

function tickClock() {
  const c = state.clock;
  if (!c || !c.running) return;
  if (state.analysing) return c.pause(); // analysis pauses the game
  if (c.left(c.running) <= 0) {
    const side = c.running;
    c.flag();
    endGame(flagEnd(side, hasPiecesBesideKing(state.game.fen(), side === "w" ? "b" : "w")));
    return;
  }
  showClocks(playersView());
}

// --- analysis ---------------------------------------------------------------

function setAnalysing(on) {
  state.analysing = on;
  $("analyse").setAttribute("aria-pressed", String(on));
  $("analyse").textContent = on ? "Stop analysis" : "Analyse";
  state.playToken++;
  state.considering = false;
  if (on) {
    analysis.start(shownGame());
  } else {
    analysis.stop();
    state.clock?.pause();
    refresh();
    if (!state.over && !state.record && state.game.turn() !== state.human) engineMove();
  }
  refresh();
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
  if (mayDiscard()) setGame(game, chess960 ? "Chess960, set up" : "Set up");
}

// A record's game, from the loader, on view at ply (its end by default);
// false when the person keeps the game in progress instead.
function openRecord(game, record, ply = null) {
  if (!state.restoring && !mayDiscard()) return false;
  $("variant").value = game.chess960 ? "chess960" : "standard";
  showSetUpField();
  setGame(game, game.chess960 ? "Chess960" : "", { record });
  if (ply !== null) showView(ply);
  return true;
}

// Replaces the game. record: the Record when it is a loaded one, which keeps
// its result and which the engine does not play on; kept: what was kept of a
// played game across a reload ({human, over, clock, meta}).
function setGame(game, kindName, { record = null, kept = null } = {}) {
  clearError();
  review.close(false);
  state.playToken++;
  state.considering = false;
  state.note = "";
  state.drawOfferedAt = -1;
  engine.cancel();
  state.game = game;
  state.kindName = kindName;
  state.record = record;
  if (!record) loader.forget();
  view.reset(game);
  state.over = kept ? kept.over : record ? recordedEnd(record.result) : null;
  state.meta = record ? null : (kept?.meta ?? freshMeta());
  if (kept) state.human = kept.human;
  if (kept?.clock) {
    state.clock = Clock.restored(kept.clock);
    switchClock();
  } else startClock();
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
  if (state.analysing) analysis.start(shownGame());
  refresh();
}

// The review's move on view: the record's view and the FEN line follow it.
function followReview(ply, fen) {
  if (state.record) view.show(ply);
  $("fen-output").textContent = fen;
  showClocks(playersView());
  saveState();
}

// A new game from the position on view, the person playing the side chosen
// under Play against the engine.
function playFromHere() {
  const game = state.game.upTo(view.ply);
  orient(state.human);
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

// The text of the game on view as the review reads it: a loaded game's own
// text, or a game played here as the page writes it.
function reviewedText() {
  return state.record ? state.record.text : gamePgn();
}

// Reviews the game on view; play and analysis wait meanwhile.
function startReview() {
  if (state.game.history().length === 0) return;
  review.start(reviewedText(), 1, reviewLimit());
}

function pausePlay() {
  state.playToken++;
  state.considering = false;
  if (state.analysing) setAnalysing(false);
  engine.cancel();
  stopClock();
  refresh();
}

function resumePlay() {
  analysis.clear();
  afterMove();
}

// The game played on the page in PGN, with its players, date, time control,
// kind and end.
function gamePgn() {
  const tags = playedTags({
    human: state.human,
    player: $("player-name").value,
    level: state.meta?.level ?? $("level").value,
    time: state.meta?.time ?? $("time").value,
    date: state.meta ? new Date(state.meta.date) : new Date(),
    site: location.href.split(/[?#]/)[0],
    result: gameResult(),
    termination: state.over?.termination ?? null,
  });
  return state.game.pgn(gameResult(), tags);
}

// --- showing the game -------------------------------------------------------

// What the strips beside the board show.
function playersView() {
  return { bottom: state.orientation, human: state.human, record: state.record, ply: view.ply, clock: state.clock };
}

function statusView() {
  const engineState = state.ready ? "ready" : document.body.dataset.engine === "failed" ? "failed" : "loading";
  return { ...state, engine: engineState, turn: state.game.turn(), moves: state.game.history() };
}

// The buttons that end a game in progress: Abort before the game's second
// move, then Resign and a draw offer on the person's turn, once a move.
function showGameButtons() {
  const plies = state.game.history().length;
  $("game-end-buttons").hidden = !state.ready || state.record !== null || state.over !== null || state.analysing || review.active;
  $("abort").hidden = plies >= 2;
  $("resign").hidden = plies < 2;
  $("offer-draw").hidden = plies < 2;
  $("offer-draw").disabled = state.considering || state.game.turn() !== state.human || state.drawOfferedAt === plies;
}

// Shows the game as it stands; while a review is shown, the board, the move
// list and the status are the review's.
function refresh() {
  const history = state.game.history();
  const shown = shownGame();
  document.body.dataset.plies = String(history.length);
  $("game-kind").textContent = [state.kindName, openingText(state.record?.opening)].filter(Boolean).join(" · ");
  showPlayers(playersView());
  showGameButtons();
  $("take-back").disabled = history.length === 0 || review.active || state.record !== null || (state.over !== null && state.over.by !== "rules");
  $("play-here").hidden = !state.record;
  $("play-here").disabled = review.practising;
  $("play-here").textContent = `Play from here as ${state.human === "w" ? "White" : "Black"}`;
  $("analyse").disabled = review.active;
  $("review-start").disabled = history.length === 0 || review.running || review.practising;
  saveState();
  if (review.active) return;
  $("fen-output").textContent = shown.fen();
  board.setPosition(shown.fen(), true);
  board.removeMarkers(MARKER_TYPE.frame);
  const last = shown.history().at(-1);
  if (last) for (const square of movedSquares(last, shown.chess960)) board.addMarker(MARKER_TYPE.frame, square);
  setStatus(statusText(statusView()));
  if (!state.record) return renderMoves($("moves"), history);
  const moves = history.map((move, index) => ({ ...move, ...state.record.notes(index + 1) }));
  renderMoves($("moves"), moves, { selected: view.ply, onPick: showView, opening: state.record.openingComment() });
}

function showSetUpField() {
  $("setup-field").hidden = $("variant").value !== "chess960";
}

// --- what is kept across a reload ---------------------------------------------

// Keeps the game on view: a loaded one by its number and move, or a game
// played on the page whole.
function saveState() {
  if (state.restoring) return;
  if (state.record) return saveGame({ record: { number: state.record.number, ply: view.ply } });
  saveGame({
    played: {
      chess960: state.game.chess960,
      startFen: state.game.startFen,
      moves: state.game.history().map((move) => move.uci),
      human: state.human,
      kindName: state.kindName,
      over: state.over,
      clock: state.clock?.saved() ?? null,
      meta: state.meta,
      orientation: state.orientation,
    },
  });
}

// Brings back what was kept: the loaded games, and the game on view (a
// loaded one or one played) with its review. False when nothing came back.
async function restoreState() {
  const kept = savedGame();
  const text = savedLoadedText();
  try {
    if (text !== null) await loader.load(text, { open: kept?.record?.number ?? null, ply: kept?.record?.ply ?? null });
    const played = kept?.played;
    if (played) {
      const game = await replayedGame(played);
      orient(played.orientation ?? played.human);
      $("colour").value = played.human;
      setGame(game, played.kindName, { kept: played });
    }
    if (!state.record && !played) return false;
    review.restore(reviewedText(), 1);
    return true;
  } catch {
    return false; // what was kept no longer fits the page: it starts afresh
  }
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
  refresh: () => refresh(),
});

const loader = new Loader($("game-list"), $("load-progress"), {
  open: openRecord,
  error: showError,
  loaded: saveLoadedText,
});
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
  $("resign").addEventListener("click", resign);
  $("abort").addEventListener("click", abort);
  $("offer-draw").addEventListener("click", offerDraw);
  $("flip").addEventListener("click", () => {
    orient(state.orientation === "w" ? "b" : "w");
  });
  $("colour").addEventListener("change", () => {
    state.human = $("colour").value;
    orient(state.human);
    state.playToken++;
    if (!state.analysing) engine.cancel();
    afterMove();
  });
  $("time").addEventListener("change", () => {
    startClock();
    if (state.meta) state.meta.time = $("time").value;
    showClocks(playersView());
    saveState();
  });
  $("analyse").addEventListener("click", () => setAnalysing(!state.analysing));
  $("lines").addEventListener("change", () => {
    if (state.analysing) analysis.start(shownGame());
  });
  $("load-fen").addEventListener("click", loadFen);
  $("fen-input").addEventListener("keydown", (event) => {
    if (event.key === "Enter") loadFen();
  });
  listenForTexts({ textarea: $("pgn-input"), button: $("load-pgn"), file: $("pgn-file") }, (text) => loader.load(text));
  $("play-here").addEventListener("click", playFromHere);
  $("move-entry").addEventListener("submit", onTypedMove);
  document.addEventListener("keydown", onRecordKey);
  $("copy-fen").addEventListener("click", () => copyText(review.active ? review.shownFen() : shownGame().fen(), "The FEN"));
  $("copy-pgn").addEventListener("click", () => copyText(state.record ? state.record.text : gamePgn(), "The PGN"));
  board.enableMoveInput(onBoardInput);
  setInterval(tickClock, ClockTickMs);
}

async function start() {
  bindControls();
  refresh();
  const { name, options } = await engine.start();
  $("engine-name").textContent = name;
  offerLevels($("level"), options);
  keepSettings(KeptControls.map($));
  state.human = $("colour").value;
  showSetUpField();
  orient(state.human);
  state.ready = true;
  document.body.dataset.engine = "idle";
  startClock();
  state.meta = freshMeta();
  const restored = await restoreState();
  state.restoring = false;
  if (restored) refresh();
  else afterMove();
  document.body.dataset.page = "ready";
}

window.addEventListener("error", (event) => showError(`Page error: ${event.message}`));
window.addEventListener("unhandledrejection", (event) => showError(`Page error: ${event.reason}`));
start().catch((error) => showError(`The page could not start: ${error.message || error}`));
