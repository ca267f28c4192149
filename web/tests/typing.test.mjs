// Moves typed rather than played on the board (src/play/typing.js), against
// the legal moves of positions as chess.js gives them, and of a Chess960
// position whose castling is written as the king taking its rook.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Chess } from "chess.js";
import { typedMove } from "../src/play/typing.js";

const legal = (fen) => new Chess(fen).moves({ verbose: true }).map((move) => ({ san: move.san, uci: move.lan }));

const Start = new Chess().fen();
// White may castle either way, promote on a8 or by taking on b8, and has
// two knights that reach d2.
const Busy = "1n2k3/P7/8/8/8/1N3N2/8/R3K2R w KQ - 0 1";

// [fen, text typed, the move it names (UCI), or null for none]
const TypedCases = [
  [Start, "e4", "e2e4"],
  [Start, "Nf3", "g1f3"],
  [Start, "nf3", "g1f3"], // a piece's letter in small letters, where nothing else reads so
  [Start, "g1f3", "g1f3"],
  [Start, "G1F3", "g1f3"],
  [Start, "Nf3!?", "g1f3"],
  [Start, "  e4  ", "e2e4"],
  [Start, "e5", null],
  [Start, "Ke2", null],
  [Start, "", null],
  [Busy, "O-O", "e1g1"],
  [Busy, "0-0-0", "e1c1"],
  [Busy, "O-O+", "e1g1"],
  [Busy, "axb8=Q+", "a7b8q"],
  [Busy, "axb8Q", "a7b8q"],
  [Busy, "a7b8n", "a7b8n"],
  [Busy, "a8=R", "a7a8r"],
  [Busy, "Nd2", null], // either knight: ambiguous
  [Busy, "Nbd2", "b3d2"],
  [Busy, "Nfd2", "f3d2"],
];

test("a typed move names the legal move it reads as, or none", () => {
  for (const [fen, text, uci] of TypedCases) assert.equal(typedMove(text, legal(fen)), uci, `${text} in ${fen}`);
});

test("in Chess960 castling is typed as O-O or as the king's move onto its rook or its landing square", () => {
  // King on b1, rooks on a1 and h1: the game writes castling as the king taking its rook.
  const moves = [
    { san: "O-O", uci: "b1h1" },
    { san: "O-O-O", uci: "b1a1" },
    { san: "Kc2", uci: "b1c2" },
  ];
  for (const [text, uci] of [
    ["O-O", "b1h1"],
    ["b1h1", "b1h1"],
    ["b1g1", "b1h1"],
    ["O-O-O", "b1a1"],
    ["b1c1", "b1a1"],
    ["Kc2", "b1c2"],
  ]) {
    assert.equal(typedMove(text, moves), uci, text);
  }
});
