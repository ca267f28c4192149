#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing Vell:
# the compilers (g++, and clang with the sanitizer and fuzzer runtimes for the
# fuzzers) and CMake, GoogleTest, the 32-bit libraries, and, where the
# machine cannot run 32-bit programs itself, user-mode emulation for the tests;
# and, for the test that plays games through a GUI, xboard, the polyglot UCI
# adapter and a virtual X server to run them headless.
set -euo pipefail

missing=()
for pkg in g++ cmake make libgtest-dev g++-multilib binutils clang libclang-rt-14-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done

apt_install() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: need root to install: $*" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get install -y -qq "$@" >/dev/null
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  apt_install "${missing[@]}"
fi

# The GUI test needs only these programs, not the engines the packages recommend.
gui_missing=()
for pkg in xboard polyglot xvfb xauth; do
  dpkg -s "$pkg" >/dev/null 2>&1 || gui_missing+=("$pkg")
done
if [ ${#gui_missing[@]} -gt 0 ]; then
  echo "setup: installing ${gui_missing[*]}" >&2
  apt_install --no-install-recommends "${gui_missing[@]}"
fi

# Can this machine run a 32-bit program natively?
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
here=$(cd "$(dirname "$0")/.." && pwd)
g++ -m32 -o "$probe_dir/i386-check" "$here/cmake/i386-check.cpp"
if ! "$probe_dir/i386-check" 2>/dev/null && ! command -v qemu-i386 >/dev/null; then
  echo "setup: this machine cannot run 32-bit programs; installing qemu-user for the tests" >&2
  apt_install qemu-user
fi
