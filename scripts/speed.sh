#!/usr/bin/env bash
# Speed benchmark (not a test; CI never runs it). Installs the measuring peers,
# makes the release build in build/ with its 32-bit builds (and the WebAssembly
# build, and the Windows builds for a baseline, when the run needs them), then
# runs build/vell-tool speed with the options given, which measures and prints
# the tables; `build/vell-tool speed --help` lists the options.
#
# Usage: bash scripts/speed.sh [--against REV] [vell-tool speed options]
#
# --against REV builds revision REV of this repository in build-against/REV/
# (its release build with the 32-bit builds, kept for later runs) and compares
# the current build with it, as --baseline does with a build folder. The figures
# of a speed change, side by side in one run on an idle machine:
#   bash scripts/speed.sh --against 6f2ecc9 --perft-depth 7 --no-memory --no-threads
set -euo pipefail
cd "$(dirname "$0")/.."

against=""
arguments=()
while [ $# -gt 0 ]; do
  if [ "$1" = --against ]; then
    [ $# -ge 2 ] || { echo "speed: --against needs a revision" >&2; exit 2; }
    against=$2
    shift 2
  else
    arguments+=("$1")
    shift
  fi
done
set -- "${arguments[@]+"${arguments[@]}"}"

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
if [ -n "$against" ]; then
  revision=$(git rev-parse --short "$against^{commit}") || {
    echo "speed: no revision $against" >&2
    exit 2
  }
  baseline=build-against/$revision
  if [ ! -x "$baseline/build/vell-tool" ]; then
    {
      rm -rf "$baseline"
      mkdir -p "$baseline/source"
      git archive "$revision" | tar -x -C "$baseline/source"
      cmake -S "$baseline/source" -B "$baseline/build" -DCMAKE_BUILD_TYPE=Release \
        -DVELL_BUILD_32=ON -DVELL_WINDOWS=OFF -DVELL_TESTS=OFF
      cmake --build "$baseline/build" -j"$(nproc)" \
        --target vell-w64 vell-w32 vell-w32-pop vell-tool
    } >&2 || {
      echo "speed: the build of $revision failed" >&2
      exit 1
    }
  fi
  set -- "$@" --baseline "$PWD/$baseline/build"
fi
exec build/vell-tool speed "$@"
