#!/usr/bin/env bash
# Installs, through apt-get, what a fresh Debian 12 machine lacks for one job:
#
#   bash scripts/setup.sh          building and starting the engine: g++, CMake, make
#   bash scripts/setup.sh fuzz     the same, and clang with its sanitizer and fuzzer
#                                  runtimes for the fuzzers
#   bash scripts/setup.sh release  the same as for building, and what the packages
#                                  need: the 32-bit libraries (g++-multilib),
#                                  mingw-w64 for the Windows builds with Wine to run
#                                  their programs, dpkg-dev and file for the Debian
#                                  package
#   bash scripts/setup.sh test     everything the test command needs: all the above,
#                                  and GoogleTest; user-mode emulation (qemu-user)
#                                  where the machine cannot run 32-bit programs itself;
#                                  xboard, the polyglot UCI adapter and a virtual X
#                                  server to play games through a GUI; unzip and
#                                  man-db for the package tests; pgn-extract for the
#                                  PGN reader's tests; and what the web job
#                                  needs, for the page's tests
#   bash scripts/setup.sh web      building and testing Vell in the browser: emscripten,
#                                  node and npm, Chromium, and the page's npm packages
#                                  at the versions of web/package-lock.json
#   bash scripts/setup.sh speed    the peers that vell-tool speed measures Vell
#                                  against: Debian's toga2, stockfish and ethereal-chess
#   bash scripts/setup.sh wdl      the games of the win/draw/loss model: the same peers,
#                                  pgn-extract (to write the openings in SAN) and python3
set -euo pipefail
job=${1:-build}
case "$job" in
  build | fuzz | release | test | web | speed | wdl) ;;
  *)
    echo "usage: bash scripts/setup.sh [fuzz|release|test|web|speed|wdl]" >&2
    exit 2
    ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)

apt_updated=0
apt_install() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: need root to install: $*" >&2
    exit 1
  fi
  # Both wait for another apt-get or dpkg to finish rather than failing on its lock.
  if [ "$apt_updated" -eq 0 ]; then
    local attempt
    for attempt in $(seq 30); do
      apt-get update -qq && break
      [ "$attempt" -lt 30 ] || exit 1
      sleep 10
    done
    apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
    apt-get install -y -qq -o DPkg::Lock::Timeout=1200 "$@" >/dev/null
}

# install [apt-get option...] -- PACKAGE...: installs those of the packages that
# are missing.
install() {
  local options=()
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  local missing=()
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    apt_install "${options[@]}" "${missing[@]}"
  fi
}

install_32bit() {
  install -- g++-multilib
  # Can this machine run a 32-bit program natively? If not, the tests run the
  # 32-bit Linux engines, and Wine its 32-bit loader, under qemu-i386.
  local probe_dir
  probe_dir=$(mktemp -d)
  g++ -m32 -o "$probe_dir/i386-check" "$here/cmake/i386-check.cpp"
  if ! "$probe_dir/i386-check" 2>/dev/null; then
    install -- qemu-user
  fi
  rm -rf "$probe_dir"
}

# The Windows builds and Wine; the 32-bit Wine comes from the i386 architecture.
install_windows() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture for the 32-bit Wine" >&2
    if [ "$(id -u)" -ne 0 ]; then
      echo "setup: need root to add the i386 architecture" >&2
      exit 1
    fi
    dpkg --add-architecture i386
    apt_updated=0
  fi
  install -- g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
}

# Emscripten, node, Chromium, and the page's libraries and test driver from npm,
# as the lock file pins them. Playwright drives the system's Chromium, so it
# downloads no browser of its own.
install_web() {
  install -- emscripten nodejs chromium
  # A node from elsewhere brings its own npm, which Debian's would conflict with.
  command -v npm >/dev/null || install -- npm
  # A copy of the lock file that the last install left tells whether it is current.
  local stamp=$here/web/node_modules/.installed-lock.json
  if ! cmp -s "$here/web/package-lock.json" "$stamp"; then
    echo "setup: installing the page's npm packages" >&2
    (cd "$here/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
    cp "$here/web/package-lock.json" "$stamp"
  fi
}

install -- g++ cmake make
case "$job" in
  fuzz)
    install -- clang libclang-rt-14-dev
    ;;
  release)
    install_32bit
    install_windows
    install -- dpkg-dev file
    ;;
  test)
    install -- clang libclang-rt-14-dev libgtest-dev binutils
    install_32bit
    install_windows
    install -- dpkg-dev file unzip man-db
    # A PGN reader of long standing, that the reader's tests compare with.
    install -- pgn-extract
    # The review test splits a file of games with GNU parallel, as the README shows.
    install -- parallel
    # The GUI test needs only these programs, not the engines the packages recommend.
    install --no-install-recommends -- xboard polyglot xvfb xauth
    install_web
    ;;
  web)
    install_web
    ;;
  speed)
    install -- toga2 stockfish ethereal-chess
    ;;
  wdl)
    install -- toga2 stockfish ethereal-chess pgn-extract python3
    ;;
esac
