#!/usr/bin/env bash
# Builds the 64-bit engine and starts it on this terminal. Installs only what
# that needs (g++, CMake, make); the test command installs the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
{
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELL_TESTS=OFF -DVELL_BUILD_32=OFF -DVELL_WINDOWS=OFF
  cmake --build build -j"$(nproc)" --target vell-w64
} >&2
exec build/vell-w64
