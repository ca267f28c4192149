// The engine's own rules in the page: engine/vell-games.js, the WebAssembly
// module of the game rules and the review, loaded once on first need (texts
// of games are read in a worker of their own: load/reader.js). Each call
// hands it a whole game (start FEN and moves) and reads its answer as JSON.

const ModuleUrl = "engine/vell-games.js";

let loading = null;

// Resolves with the rules once the module has loaded; rejects when it cannot.
export function loadRules() {
  if (!loading) {
    loading = new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = ModuleUrl;
      script.onload = () =>
        // eslint-disable-next-line no-undef
        createVellGames({ print: () => {}, printErr: () => {} }).then((module) => resolve(new Rules(module)), reject);
      script.onerror = () => reject(new Error(`${ModuleUrl} could not be loaded`));
      document.head.append(script);
    });
    loading.catch(() => (loading = null)); // a later call tries again
  }
  return loading;
}

export class Rules {
  constructor(module) {
    this.module = module;
  }

  // The game after moves (UCI texts) from startFen: {ok, error, fen, turn,
  // check, end, history, legal} (web/bindings/rules.cpp).
  position(startFen, chess960, moves) {
    const text = this.module.ccall("vellGamePosition", "string", ["string", "number", "string"], [
      startFen,
      chess960 ? 1 : 0,
      moves.join(" "),
    ]);
    return JSON.parse(text);
  }

  // The game in PGN with result and tags ([name, value] pairs).
  pgn(startFen, chess960, moves, result, tags = []) {
    return this.module.ccall("vellGamePgn", "string", ["string", "number", "string", "string", "string"], [
      startFen,
      chess960 ? 1 : 0,
      moves.join(" "),
      result,
      tags.map(([name, value]) => `${name}\t${value.replace(/[\t\n]/g, " ")}`).join("\n"),
    ]);
  }

  // The FEN of Chess960 start position number (0..959, 518 the standard one).
  startFen(number) {
    return this.module.ccall("vellChess960Fen", "string", ["number"], [number]);
  }
}
