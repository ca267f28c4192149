#!/usr/bin/env bash
# Speed benchmark (not a test; CI never runs it). Installs the measuring peers,
# makes the release build in build/ with its 32-bit builds (and the WebAssembly
# build, and the Windows builds for a baseline, when the run needs them), then
# runs build/vell-tool speed with the options given, which measures and prints
# the tables; `build/vell-tool speed --help` lists the options.
#
# Usage: bash scripts/speed.sh [vell-tool speed options]
set -euo pipefail
cd "$(dirname "$0")/.."

# Whether the options ask for a part: not left out by --no-PART, and named by
# --only if that is given.
wants() {
  local part=$1 only="" previous="" argument
  shift
  for argument in "$@"; do
    [ "$argument" != "--no-$part" ] || return 1
    [ "$previous" != --only ] || only=$argument
    previous=$argument
  done
  [ -z "$only" ] || [[ ",$only," == *",$part,"* ]]
}

bash scripts/setup.sh test >&2
bash scripts/setup.sh speed >&2

targets=(vell-w64 vell-w32 vell-w32-pop vell-tool vell-tool-w32 vell-tool-w32-pop)
{
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELL_BUILD_32=ON
  # The Windows engines take part only in a comparison with a baseline.
  if [[ " $* " == *" --baseline "* ]] && wants windows "$@" && wants baseline "$@" &&
    grep -q '^VELL_WINDOWS:BOOL=ON$' build/CMakeCache.txt; then
    targets+=(windows-x86_64 windows-i686)
  fi
  cmake --build build -j"$(nproc)" --target "${targets[@]}"
} >&2 || {
  echo "speed: the release build failed" >&2
  exit 1
}
if wants web "$@"; then
  bash scripts/web.sh build >&2 || {
    echo "speed: the WebAssembly build failed" >&2
    exit 1
  }
fi
exec build/vell-tool speed "$@"
