// The page: a game against Vell at a chosen level and time, and infinite
// analysis with several lines. chess.js keeps the game (legal moves, SAN, PGN,
// the end of the game); the engine only searches.
import { Chess } from "../vendor/chess.js/chess.js";
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "../vendor/cm-chessboard/src/Chessboard.js";
import { Markers, MARKER_TYPE } from "../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from "../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Engine } from "./engine.js";
import { barShare, formatScore, whiteScore } from "./uci.js";

const StartFen = new Chess().fen();
const LevelStep = 100; // Elo between two offered levels
const ClockTickMs = 100;

const $ = (id) => document.getElementById(id);

const state = {
  game: new Chess(),
  startFen: StartFen,
  human: "w",
  analysing: false,
  lines: [], // analysis lines by multipv index, from White's view
  over: null, // why the game ended, or null while it goes on
  playToken: 0, // a reply that comes back under an older token is dropped
  clock: null, // {w, b, inc, running, since} in ms while a clock game runs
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

function positionLine() {
  const moves = state.game.history({ verbose: true }).map((m) => m.lan);
  const start = state.startFen === StartFen ? "startpos" : `fen ${state.startFen}`;
  return `position ${start}${moves.length ? " moves " + moves.join(" ") : ""}`;
}

// The level options: UCI_Elo's range in steps, when the engine declares it.
function offerLevels(options) {
  const elo = options.get("UCI_Elo");
  if (!elo || !options.has("UCI_LimitStrength") || !(elo.min < elo.max)) return;
  const select = $("level");
  for (let value = elo.min; value < elo.max; value += LevelStep) {
    const option = document.createElement("option");
    option.value = String(value);
    option.textContent = `Elo ${value}`;
    select.append(option);
  }
}

function levelOptions() {
  const level = $("level").value;
  const options = new Map([["MultiPV", 1]]);
  if (level === "full") options.set("UCI_LimitStrength", "false");
  else {
    options.set("UCI_LimitStrength", "true");
    options.set("UCI_Elo", level);
  }
  return options;
}

// --- the board --------------------------------------------------------------

const board = new Chessboard($("board"), {
  position: StartFen,
  assetsUrl: "vendor/cm-chessboard/assets/",
  style: { pieces: { file: "pieces/standard.svg" }, animationDuration: 150 },
  extensions: [{ class: Markers, props: { autoMarkers: MARKER_TYPE.square } }, { class: PromotionDialog }],
});

function humanMayMove() {
  if (!state.ready || state.over) return false;
  return state.analysing || state.game.turn() === state.human;
}

function onBoardInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!humanMayMove()) return false;
      const moves = state.game.moves({ square: event.squareFrom, verbose: true });
      event.chessboard.addLegalMovesMarkers(moves);
      return moves.length > 0;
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
  const candidates = state.game.moves({ square: from, verbose: true }).filter((m) => m.to === to);
  if (candidates.length === 0) return false;
  if (candidates.some((m) => m.promotion)) {
    board.showPromotionDialog(to, state.game.turn(), (result) => {
      if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
        playHumanMove({ from, to, promotion: result.piece.charAt(1) });
      } else {
        board.setPosition(state.game.fen(), true);
      }
    });
    return true;
  }
  playHumanMove({ from, to });
  return true;
}

function playHumanMove(move) {
  clearError();
  state.game.move(move);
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
  else if (!state.over && state.game.turn() !== state.human) engineMove();
}

// --- the end of the game ----------------------------------------------------

function endOfGame(game) {
  const loser = game.turn() === "w" ? "White" : "Black";
  const winner = game.turn() === "w" ? "Black" : "White";
  if (game.isCheckmate()) return `${loser} is checkmated: ${winner} wins.`;
  if (game.isStalemate()) return `Stalemate: a draw.`;
  if (game.isInsufficientMaterial()) return "Neither side can mate: a draw.";
  if (game.isThreefoldRepetition()) return "Threefold repetition: a draw.";
  if (game.isDrawByFiftyMoves()) return "Fifty moves without a capture or a pawn move: a draw.";
  return null;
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
  const token = ++state.playToken;
  refresh();
  const best = await engine.search(levelOptions(), positionLine(), goLine(), () => {});
  if (token !== state.playToken || best === undefined || state.analysing) return;
  if (best === null) return refresh();
  let move = null;
  try {
    move = state.game.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
  } catch {
    move = null;
  }
  if (!move) {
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
  afterMove();
}

function newGame() {
  clearError();
  state.playToken++;
  engine.cancel();
  state.game = new Chess();
  state.startFen = StartFen;
  state.over = null;
  startClock();
  board.setOrientation(state.human === "w" ? COLOR.white : COLOR.black);
  afterMove();
}

// --- the clock --------------------------------------------------------------

function startClock() {
  const [kind, base, inc] = $("time").value.split(":");
  state.clock = kind === "clock" ? { w: Number(base), b: Number(base), inc: Number(inc), running: null, since: 0 } : null;
  switchClock();
}

// Charges the time used to the side that just moved, adds its increment, and
// starts the other side's clock.
function switchClock() {
  const c = state.clock;
  if (!c) return;
  const now = performance.now();
  if (c.running) {
    c[c.running] -= now - c.since;
    if (state.game.history().length > 0 && c.running !== state.game.turn()) c[c.running] += c.inc;
  }
  c.running = state.over ? null : state.game.turn();
  c.since = now;
}

function stopClock() {
  const c = state.clock;
  if (!c || !c.running) return;
  c[c.running] -= performance.now() - c.since;
  c.running = null;
}

function clockText(ms) {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

function tickClock() {
  const c = state.clock;
  if (!c || !c.running || state.analysing) {
    if (c && c.running && state.analysing) c.since = performance.now(); // analysis pauses the game
    return;
  }
  const left = c[c.running] - (performance.now() - c.since);
  if (left <= 0) {
    c[c.running] = 0;
    const side = c.running === "w" ? "White" : "Black";
    const other = c.running === "w" ? "b" : "w";
    const mateless = state.game.board().flat().every((p) => !p || p.color !== other || p.type === "k");
    endGame(mateless ? `${side} ran out of time, but the other side cannot mate: a draw.` : `${side} ran out of time and loses.`);
    return;
  }
  showClocks(left);
}

function showClocks(runningLeft) {
  const c = state.clock;
  for (const id of ["top-player", "bottom-player"]) {
    const side = playerSide(id);
    const clock = $(id).querySelector(".clock");
    clock.hidden = !c;
    if (!c) continue;
    clock.textContent = clockText(c.running === side && runningLeft !== undefined ? runningLeft : c[side]);
    clock.classList.toggle("running", c.running === side);
  }
}

// --- analysis ---------------------------------------------------------------

function analyse() {
  state.lines = [];
  showLines();
  if (state.over && state.game.moves().length === 0) {
    engine.cancel();
    return;
  }
  const options = new Map([
    ["UCI_LimitStrength", "false"],
    ["MultiPV", Number($("lines").value)],
  ]);
  const fen = state.game.fen();
  const whiteToMove = state.game.turn() === "w";
  engine.search(options, positionLine(), "go infinite", (info) => {
    if (info.nps !== undefined) $("nps").textContent = `${Math.round(info.nps / 1000)} kN/s`;
    if (!info.pv || !info.pv.length || !info.score || info.score.bound) return;
    const index = (info.multipv || 1) - 1;
    state.lines[index] = { depth: info.depth, score: whiteScore(info.score, whiteToMove), san: sanLine(fen, info.pv) };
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
    if (state.clock) state.clock.since = performance.now();
    $("nps").textContent = "";
    refresh();
    if (!state.over && state.game.turn() !== state.human) engineMove();
  }
  refresh();
}

// The moves of a principal variation in SAN with move numbers, as far as they
// are legal from fen.
function sanLine(fen, pv) {
  const game = new Chess(fen);
  const parts = [];
  for (const uci of pv) {
    let move;
    try {
      move = game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
      break;
    }
    const number = Number(move.before.split(" ")[5]);
    if (move.color === "w") parts.push(`${number}.`);
    else if (parts.length === 0) parts.push(`${number}…`);
    parts.push(move.san);
  }
  return parts.join(" ");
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
  const best = state.lines[0];
  $("eval-bar").querySelector(".eval-white").style.height = `${(barShare(best && best.score) * 100).toFixed(1)}%`;
  $("eval-bar").title = best ? `Evaluation ${formatScore(best.score)} (White's view)` : "Evaluation";
}

// --- positions --------------------------------------------------------------

function loadFen() {
  const fen = $("fen-input").value.trim();
  let game;
  try {
    game = new Chess(fen);
  } catch (error) {
    showError(`That FEN was not set up: ${error.message}`);
    return;
  }
  setGame(game, game.fen());
}

function loadPgn() {
  const game = new Chess();
  try {
    game.loadPgn($("pgn-input").value);
  } catch (error) {
    showError(`That PGN was not loaded: ${error.message}`);
    return;
  }
  const headers = game.getHeaders ? game.getHeaders() : game.header();
  setGame(game, headers.FEN || StartFen);
}

function setGame(game, startFen) {
  clearError();
  state.playToken++;
  engine.cancel();
  state.game = game;
  state.startFen = startFen;
  state.over = null;
  startClock();
  afterMove();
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

function pgnText() {
  const game = state.game;
  if (state.startFen !== StartFen) {
    game.setHeader("SetUp", "1");
    game.setHeader("FEN", state.startFen);
  }
  return game.pgn();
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
    $(id).querySelector(".player-name").textContent = `${name} (${side === "w" ? "White" : "Black"})`;
  }
  showClocks();
}

function showMoves() {
  const list = $("moves");
  list.replaceChildren();
  const moves = state.game.history({ verbose: true });
  let item = null;
  for (const move of moves) {
    const number = Number(move.before.split(" ")[5]);
    if (move.color === "w" || !item) {
      item = document.createElement("li");
      item.value = number;
      if (move.color === "b") item.append("… ");
      list.append(item);
    }
    const san = document.createElement("span");
    san.className = "san";
    san.textContent = move.san;
    item.append(san, " ");
  }
  list.scrollTop = list.scrollHeight;
}

function statusText() {
  if (!state.ready) return document.body.dataset.engine === "failed" ? "The engine is not available." : "Loading the engine…";
  if (state.over) return state.over;
  const side = state.game.turn() === "w" ? "White" : "Black";
  if (state.analysing) return `Analysing — ${side} to move.`;
  if (state.game.turn() === state.human) return `Your move (${side}).`;
  return "Vell is thinking…";
}

function refresh() {
  board.setPosition(state.game.fen(), true);
  board.removeMarkers(MARKER_TYPE.frame);
  const last = state.game.history({ verbose: true }).at(-1);
  if (last) {
    board.addMarker(MARKER_TYPE.frame, last.from);
    board.addMarker(MARKER_TYPE.frame, last.to);
  }
  $("fen-output").textContent = state.game.fen();
  setStatus(statusText());
  showMoves();
  showPlayers();
  $("take-back").disabled = state.game.history().length === 0;
}

// --- start-up ---------------------------------------------------------------

function bindControls() {
  $("new-game").addEventListener("click", newGame);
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
  $("load-pgn").addEventListener("click", loadPgn);
  $("copy-fen").addEventListener("click", () => copyText(state.game.fen(), "The FEN"));
  $("copy-pgn").addEventListener("click", () => copyText(pgnText(), "The PGN"));
  board.enableMoveInput(onBoardInput);
  setInterval(tickClock, ClockTickMs);
}

async function start() {
  bindControls();
  refresh();
  const { name, options } = await engine.start();
  $("engine-name").textContent = name;
  offerLevels(options);
  state.ready = true;
  document.body.dataset.engine = "idle";
  startClock();
  afterMove();
}

window.addEventListener("error", (event) => showError(`Page error: ${event.message}`));
window.addEventListener("unhandledrejection", (event) => showError(`Page error: ${event.reason}`));
start().catch((error) => showError(`The page could not start: ${error.message || error}`));
