#!/usr/bin/env bash
# Builds the 64-bit engine and starts it on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
{
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$(nproc)" --target vell-w64
} >&2
exec build/vell-w64
