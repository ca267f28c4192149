#!/usr/bin/env bash
# Runs Windows programs under Wine, in the prefix that WINEPREFIX names (the
# builds keep theirs inside the build folder); WINEDEBUG defaults to -all.
#
#   wine.sh PROGRAM.exe [ARGUMENT...]   run a program; its exit code is this one's
#   wine.sh --prepare                   create the prefix unless it exists, and keep
#                                       its Wine server running between programs
#   wine.sh --stop                      stop the prefix's Wine server
#
# The cross builds use it as their emulator and the Wine tests start every
# Windows program through it. It mends two things on machines that cannot run
# 32-bit Linux programs:
# - Debian's `wine` command always picks the 32-bit loader once wine32 is
#   installed, so 64-bit programs go to the 64-bit loader directly.
# - The 32-bit loader (and every 32-bit program Wine starts) runs under
#   qemu-i386, registered for 32-bit executables through binfmt_misc inside a
#   user namespace of this script's own: nothing outside it sees the
#   registration. The prefix's 32-bit system folder then holds links to Wine's
#   32-bit DLLs, since creating it the usual way would run a 32-bit set-up
#   program for many minutes under emulation.
set -euo pipefail

WineLoader32=/usr/lib/wine/wine
WineLoader64=/usr/lib/wine/wine64
WineServer=/usr/lib/wine/wineserver
Wine32Dlls=/usr/lib/i386-linux-gnu/wine/i386-windows
# How long the server outlives the last program, in seconds.
ServerLinger=30

if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine.sh: set WINEPREFIX to the Wine prefix to use" >&2
  exit 2
fi
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}

runs_32bit_natively() { "$WineLoader32" --version >/dev/null 2>&1; }

# The machine field of a program's PE header: 8664 for x86-64, 014c for i386.
pe_machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}

create_prefix() {
  "$WineLoader64" wineboot --init >/dev/null 2>&1 || true
  "$WineServer" -w
  local syswow64=$WINEPREFIX/drive_c/windows/syswow64
  if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -d "$syswow64" ]; then
    echo "wine.sh: could not create the prefix $WINEPREFIX" >&2
    exit 1
  fi
  if ! runs_32bit_natively && [ -z "$(ls -A "$syswow64")" ]; then
    ln -s "$Wine32Dlls"/* "$syswow64"/
  fi
}

# Creates the prefix unless it exists; programs started together wait for the
# one that creates it.
prepare() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || create_prefix
  ) 9>"$WINEPREFIX.lock"
}

# Inside the user namespace: make the kernel hand 32-bit executables to
# qemu-i386 (the F flag opens it now, so the rule works in any folder view).
register_qemu() {
  local elf_i386='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  echo ":vell-i386:M::$elf_i386:$mask:$(command -v qemu-i386):F" >/proc/sys/fs/binfmt_misc/register
}

case "${1:-}" in
  "")
    echo "usage: wine.sh PROGRAM.exe [ARGUMENT...] | --prepare | --stop" >&2
    exit 2
    ;;
  --prepare)
    prepare
    # The server lives on in the background: it must not hold the caller's output.
    # It fails when the server is up already.
    "$WineServer" -p"$ServerLinger" </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
  --stop)
    "$WineServer" -k 2>/dev/null || true
    exit 0
    ;;
  --in-namespace)
    shift
    if ! register_qemu 2>/dev/null; then
      echo "wine.sh: cannot run 32-bit programs here (needs qemu-user and Linux 6.7 or later)" >&2
      exit 1
    fi
    # qemu hands a 32-bit program all 4 GB, and Wine's start-up reserves its
    # whole address space piece by piece, which under emulation takes most of a
    # minute. A 32-bit Windows program that is not large-address-aware uses the
    # lower 2 GB only; Wine checks that a little more is reachable.
    export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000}
    ;;
  *)
    if [ ! -f "$1" ]; then
      echo "wine.sh: no such program: $1" >&2
      exit 2
    fi
    prepare
    if ! runs_32bit_natively; then
      exec unshare --user --map-root-user --mount "$0" --in-namespace "$@"
    fi
    ;;
esac

if [ "$(pe_machine "$1")" = 8664 ]; then
  exec "$WineLoader64" "$@"
fi
exec "$WineLoader32" "$@"
