// The bodies of Vell's two fuzzers as ordinary functions: the fuzzers call them
// on generated inputs, the test suite on the committed corpus and regression
// cases. Both need the engine's tables (initialiseTables) and return null when
// the input ran without fault, else a description of the first broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>

// Serves data as the engine serves standard input, from its start-up state (but
// with a 1 MB table): the command loop hands every line to the dispatcher, and a
// running search polls the same input. Searches run under a small depth or node
// bound; lines that read "quit" are blanked, and a table larger than
// ProtocolHashCapMb is lowered to it as soon as a "setoption" line asks for it.
const char* runProtocolInput(const uint8_t* data, size_t size);

// Reads data as a FEN text, a newline and move texts, and runs
// "position fen <FEN> moves <moves>" and "position startpos moves <moves>",
// each with UCI_Chess960 off and on, checking the position and every move
// generated in it after each.
const char* runPositionInput(const uint8_t* data, size_t size);

// Largest table, in megabytes, a protocol input may ask for.
inline constexpr int64_t ProtocolHashCapMb = 16;
