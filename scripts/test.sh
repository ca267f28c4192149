#!/usr/bin/env bash
# Builds all three engines, vell-tool and the tests, then runs the whole suite:
# first under AddressSanitizer and UndefinedBehaviorSanitizer (the unit tests, and
# the protocol and tool tests against a sanitized 64-bit engine and vell-tool),
# then the searches on several threads against a 64-bit engine built with
# ThreadSanitizer (which fails at its first race, bar the transposition table's
# that tests/tsan.supp names and explains), then every test of the normal build (protocol tests on all three engines, the
# unit tests once more as a 32-bit program, games through a GUI, and the Windows
# builds under Wine), then the release packages made from that build and tested
# as their users meet them, then the WebAssembly build and its page in headless
# Chromium (with the web bench against that build's vell-tool), and last the two
# fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_SANITIZE=ON -DVELL_BUILD_32=OFF -DVELL_WINDOWS=OFF
# vell-tests depends on vell-tool and vell-w64; naming them as well would let
# make build the tool twice at once.
cmake --build build-sanitize -j"$jobs" --target vell-tests
build-sanitize/vell-tests --gtest_brief=1

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_TSAN=ON -DVELL_BUILD_32=OFF -DVELL_WINDOWS=OFF
cmake --build build-tsan -j"$jobs" --target vell-tests
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1" \
  build-tsan/vell-tests --gtest_brief=1 --gtest_filter='*Thread*'

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELL_TESTS=ON -DVELL_BUILD_32=ON -DVELL_WINDOWS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

bash scripts/release.sh build
bash tests/packages.sh build

VELL_NATIVE_TOOL=$PWD/build/vell-tool bash scripts/web.sh test

bash scripts/fuzz.sh
