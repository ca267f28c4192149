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

// Edition label printed in the identification line.
inline constexpr const char* EditionLabel = VELL_EDITION;

// Largest transposition table, in megabytes, this build accepts.
inline constexpr int TableCapMb = VELL_TABLE_CAP_MB;

// True when popCount uses the processor's population-count instruction.
inline constexpr bool HardwarePopCount = VELL_HARDWARE_POPCOUNT != 0;
