// The few switches that tell the three engine builds apart. CMake sets them per
// target; every other file reads them only through the constants below.
#pragma once

#ifndef VELL_EDITION
#define VELL_EDITION "TQ64n"
#endif

#ifndef VELL_TABLE_CAP_MB
#define VELL_TABLE_CAP_MB 4096
#endif

#ifndef VELL_HARDWARE_POPCOUNT
#define VELL_HARDWARE_POPCOUNT 0
#endif

// 1 where the build carries its hottest population counts a second time, compiled
// for processors with the population-count instruction, and chooses the form at
// start-up: the 64-bit builds, which must also run on the first x86-64 processors.
#ifndef VELL_POPCOUNT_CHOSEN_AT_STARTUP
#define VELL_POPCOUNT_CHOSEN_AT_STARTUP 0
#endif

// Most threads a search may use; 1 where the build runs on one thread only.
#ifndef VELL_MAX_THREADS
#define VELL_MAX_THREADS 256
#endif

// The Hash option's default and the largest value its declaration offers, in MB.
// The WebAssembly build, which lives in a browser tab, asks for less.
#ifndef VELL_HASH_DEFAULT_MB
#define VELL_HASH_DEFAULT_MB 64
#endif

#ifndef VELL_HASH_DECLARED_MAX_MB
#define VELL_HASH_DECLARED_MAX_MB 2048
#endif

#define VELL_TEXT(value) VELL_TEXT_OF(value)
#define VELL_TEXT_OF(value) #value

// Edition label printed in the identification line.
inline constexpr const char* EditionLabel = VELL_EDITION;

// Largest transposition table, in megabytes, this build accepts.
inline constexpr int TableCapMb = VELL_TABLE_CAP_MB;

// Table size, in MB, of a freshly started engine.
inline constexpr int HashDefaultMb = VELL_HASH_DEFAULT_MB;

// The Hash option as the "uci" answer declares it, trailing space included.
inline constexpr const char* HashDeclaration = "option name Hash type spin default " VELL_TEXT(
    VELL_HASH_DEFAULT_MB) " min 1 max " VELL_TEXT(VELL_HASH_DECLARED_MAX_MB) " ";

// The Threads option's maximum, and its declaration in the "uci" answer; a build
// that runs on one thread only does not declare it.
inline constexpr int MaxSearchThreads = VELL_MAX_THREADS;
inline constexpr const char* ThreadsDeclaration =
    "option name Threads type spin default 1 min 1 max " VELL_TEXT(VELL_MAX_THREADS);

// True when popCount uses the processor's population-count instruction.
inline constexpr bool HardwarePopCount = VELL_HARDWARE_POPCOUNT != 0;

// True when the build carries a second form of its hottest population counts.
inline constexpr bool PopCountChosenAtStartup = VELL_POPCOUNT_CHOSEN_AT_STARTUP != 0;

// Marks a function to be compiled for processors with the population-count
// instruction, into which popCount's bit arithmetic then turns; and whether the
// processor running the build has it.
#if VELL_POPCOUNT_CHOSEN_AT_STARTUP
#define VELL_WITH_POPCOUNT_INSTRUCTION [[gnu::target("popcnt")]]
inline bool processorHasPopCount() { return __builtin_cpu_supports("popcnt"); }
#else
#define VELL_WITH_POPCOUNT_INSTRUCTION
inline bool processorHasPopCount() { return false; }
#endif
