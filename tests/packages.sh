#!/usr/bin/env bash
# Tests the release packages in dist/ the way their users meet them:
# - every package matches its SHA-256 sum;
# - the Debian package installs with apt-get; a normal user finds `vell` on the
#   PATH, and it plays a legal move in a short UCI session; `man vell` and
#   `man vell-tool` find their pages; then the package is removed again, so the
#   machine is left as it was (skipped when not run as root);
# - the Linux archive unpacks into its folder, and its engine plays a legal move;
# - the Windows archive unpacks into its folder, with README.txt in Windows line
#   endings, and vell-w64.exe from it plays a legal move under Wine, started
#   through the pipe relay as a Windows GUI would start it.
#
#   usage: tests/packages.sh BUILD_DIR   a build folder with VELL_WINDOWS, for its
#                                        vell-tool (the legality check), the relay
#                                        and the Wine prefix
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
dist=$root/dist
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$dist/vell_${version}_amd64.deb
tarball=$dist/vell-$version-linux-x86_64.tar.gz
zip=$dist/vell-$version-windows.zip

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts and reports it
  local description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "packages: FAIL: $description" >&2
  fi
}

work=$(mktemp -d "$build/package-test.XXXXXX")
remove_package() { apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=600 vell >/dev/null 2>&1; }
cleanup() {
  if [ -f "$work/installed-here" ] && dpkg -s vell >/dev/null 2>&1; then remove_package; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The session a GUI might hold; the engine's answer must be a legal move there.
Moves="e2e4 e7e5 g1f3"
Fen="rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"
Session="uci\nisready\nposition startpos moves $Moves\ngo depth 8\n"

# plays_legal_move OUTPUT: the session's answers hold the identification,
# "readyok" and a "bestmove" with a legal move of the position.
plays_legal_move() {
  local output=${1//$'\r'/}
  grep -q '^id name Vell ' <<<"$output" || return 1
  grep -qx 'readyok' <<<"$output" || return 1
  local move
  move=$(sed -n 's/^bestmove \([a-h1-8qrbn]*\).*/\1/p' <<<"$output")
  [ -n "$move" ] && "$build/vell-tool" divide "$Fen" 1 | grep -q "^$move: "
}

for package in "$deb" "$tarball" "$zip"; do
  check "$(basename "$package") matches its checksum" \
    bash -c 'cd "$(dirname "$1")" && sha256sum --quiet -c "$(basename "$1").sha256"' _ "$package"
done

# The Debian package, installed and removed again.
if [ "$(id -u)" -ne 0 ]; then
  echo "packages: not root: the Debian package is not installed"
elif dpkg -s vell >/dev/null 2>&1; then
  echo "packages: a vell package is installed already; left alone, not tested" >&2
  failed=$((failed + 1))
else
  if apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >/dev/null 2>&1; then
    touch "$work/installed-here"
    passed=$((passed + 1))
    as_user() { runuser -u nobody -- bash -lc "$1"; }
    check "a user finds vell on the PATH" test "$(as_user 'command -v vell')" = /usr/games/vell
    check "vell from the PATH plays a legal move" \
      plays_legal_move "$(printf "$Session" | as_user vell)"
    check "man vell finds the page" bash -c 'man -w vell | grep -q "/man6/vell.6" && man vell | grep -q "chess engine"'
    check "man vell-tool finds the page" bash -c 'man -w vell-tool | grep -q "/man6/vell-tool.6"'
    check "apt-get removes the package" remove_package
    check "nothing of the package is left" bash -c '! dpkg -s vell >/dev/null 2>&1 && [ ! -e /usr/games/vell ]'
  else
    failed=$((failed + 1))
    echo "packages: FAIL: apt-get cannot install $deb" >&2
  fi
fi

# The Linux archive.
tar -xzf "$tarball" -C "$work"
linux=$work/$(basename "$tarball" .tar.gz)
check "the Linux archive holds its files" \
  test -x "$linux/vell-w64" -a -x "$linux/vell-w32" -a -x "$linux/vell-w32-pop" -a -x "$linux/vell-tool" \
  -a -f "$linux/README.md" -a -f "$linux/LICENSE"
check "vell-w64 from the Linux archive plays a legal move" \
  plays_legal_move "$(printf "$Session" | "$linux/vell-w64")"

# The Windows archive.
unzip -q "$zip" -d "$work"
windows=$work/$(basename "$zip" .zip)
check "the Windows archive holds its files" \
  test -f "$windows/vell-w64.exe" -a -f "$windows/vell-w32.exe" -a -f "$windows/vell-w32-pop.exe" \
  -a -f "$windows/LICENSE.txt"
check "README.txt has Windows line endings" \
  bash -c '[ "$(grep -c $'"'"'\r$'"'"' "$1")" -eq "$(wc -l <"$1")" ]' _ "$windows/README.txt"
exe="Z:${windows//\//\\}\\vell-w64.exe"
check "vell-w64.exe from the Windows archive plays a legal move under Wine" \
  plays_legal_move "$(printf "$Session" | WINEPREFIX=$build/wine-prefix timeout 300 \
    "$root/cmake/wine.sh" "$build/windows-x86_64/vell-relay.exe" "$exe")"

echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
