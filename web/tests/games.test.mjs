// The Chess960 set-ups by number, and the engine's own rules as the page plays
// Chess960 through them (the WebAssembly module vell-games.js, run under node):
// castling by the king onto its rook or onto its landing square, SAN, FEN, the
// end of the game and the PGN.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { before, test } from "node:test";
import { Chess960Game } from "../src/games/chess960.js";
import { Rules } from "../src/games/rules.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const ModulePath = process.env.VELL_WEB_GAMES || path.resolve(here, "../../build-web/vell-games.js");

let rules;
before(async () => {
  const createVellGames = createRequire(import.meta.url)(ModulePath);
  rules = new Rules(await createVellGames({ print: () => {}, printErr: () => {} }));
});

test("the set-up numbers give the usual start positions", () => {
  const cases = [
    [0, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1"],
    [518, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"],
    [746, "rknnbbqr/pppppppp/8/8/8/8/PPPPPPPP/RKNNBBQR w KQkq - 0 1"],
    [959, "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1"],
    [960, ""],
    [-1, ""],
  ];
  for (const [number, fen] of cases) assert.equal(rules.startFen(number), fen, `set-up ${number}`);
});

// From, to, and the move the page plays for a drop there (null for none), in
// positions where castling is open.
const DropCases = [
  // 746 with the knights out: b1 onto the a1 rook castles; c1 is an ordinary king move.
  ["1rk1bbqr/pppppppp/1nn5/8/8/1NN5/PPPPPPPP/RK2BBQR w KQkq - 0 1", "b1", "a1", "b1a1", "O-O-O", "1rk1bbqr/pppppppp/1nn5/8/8/1NN5/PPPPPPPP/2KRBBQR b kq - 1 1"],
  ["1rk1bbqr/pppppppp/1nn5/8/8/1NN5/PPPPPPPP/RK2BBQR w KQkq - 0 1", "b1", "c1", "b1c1", "Kc1", null],
  // The king on e1, the rook on h1: the landing square g1 castles too.
  ["4k3/pppppppp/8/8/8/8/PPPPPPPP/4K2R w K - 0 1", "e1", "g1", "e1h1", "O-O", "4k3/pppppppp/8/8/8/8/PPPPPPPP/5RK1 b - - 1 1"],
  ["4k3/pppppppp/8/8/8/8/PPPPPPPP/4K2R w K - 0 1", "e1", "h1", "e1h1", "O-O", null],
  // The king already on its landing square castles onto the rook alone.
  ["4k3/pppppppp/8/8/8/8/PPPPPPPP/6KR w K - 0 1", "g1", "h1", "g1h1", "O-O", "4k3/pppppppp/8/8/8/8/PPPPPPPP/5RK1 b - - 1 1"],
  ["4k3/pppppppp/8/8/8/8/PPPPPPPP/6KR w K - 0 1", "g1", "g1", null, null, null],
];

test("a Chess960 king castles when dropped onto its rook, or onto its landing square that no other move takes", () => {
  for (const [fen, from, to, uci, san, after] of DropCases) {
    const game = new Chess960Game(rules, fen);
    const candidates = game.candidates(from, to);
    assert.deepEqual(candidates.map((c) => c.uci), uci ? [uci] : [], `${from}-${to} in ${fen}`);
    if (!uci) continue;
    assert.ok(game.targets(from).includes(to), `${to} is offered as a target`);
    assert.equal(game.play(uci), true);
    assert.equal(game.history().at(-1).san, san);
    if (after) assert.equal(game.fen(), after);
    assert.match(game.positionCommand(), new RegExp(` moves ${uci}$`));
  }
});

test("the rules find the end of a Chess960 game, refuse other moves, and write its PGN", () => {
  const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const game = new Chess960Game(rules, start, ["f2f3", "e7e5", "g2g4"]);
  assert.equal(game.play("e1g1"), false, "no castling through pieces");
  assert.equal(game.play("d8h4"), true);
  assert.equal(game.end(), "checkmate");
  assert.deepEqual(game.targets("e1"), []);
  assert.equal(
    game.pgn("0-1"),
    '[Event "?"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "?"]\n[White "?"]\n[Black "?"]\n[Result "0-1"]\n' +
      `[Variant "Chess960"]\n[SetUp "1"]\n[FEN "${start}"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n`,
  );
  assert.throws(() => new Chess960Game(rules, start, ["e2e5"]), /e2e5 is no legal move/);
  assert.throws(() => new Chess960Game(rules, "8/8/8/8/8/8/8/8 w - - 0 1"), /no playable position/);
});
