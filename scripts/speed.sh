#!/usr/bin/env bash
# Speed benchmark (not a test; CI never runs it). Builds the release build and
# measures, in rounds that alternate the programs compared:
#   - the nodes per second of vell-w64 and of Debian's toga2 on eight fixed
#     positions at a fixed move time each, Hash 16, and their ratio;
#   - whole runs of vell-tool perft startpos 6 against Debian's stockfish
#     "go perft 6", and their speed ratio;
#   - the nodes per second of vell-tool bench;
#   - the same three figures for the two 32-bit builds, each against the same
#     reference program; where this machine cannot run 32-bit programs they run
#     under qemu-i386, and toga2 and stockfish run under qemu-x86_64 as their
#     references;
#   - the resident memory of vell-w64 at the default Hash, after start-up and
#     after a search;
#   - the WebAssembly build (scripts/web.sh) under node: its nps on the same
#     positions, taking turns with vell-w64, as a ratio to it, and the speed of
#     its vell-tool bench.
# Then the medians of the rounds, as tables to paste into a note. Each search runs
# in a fresh engine process; an engine's nps is its total nodes over its total
# search time on the positions, both taken from the last report of nodes and
# speed that it prints before "bestmove", for every engine alike.
#
# Usage: bash scripts/speed.sh [--rounds N] [--movetime MS]   defaults 3 and 2000
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=3
movetime=2000
usage() {
  echo "usage: bash scripts/speed.sh [--rounds N] [--movetime MS]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --rounds) rounds=$2 ;;
    --movetime) movetime=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ "$rounds" =~ ^[1-9][0-9]?$ && "$movetime" =~ ^[1-9][0-9]{1,5}$ ]] || usage

# Two openings, three middlegames, and endgames with rooks, with rooks and
# knights, and with knights.
positions=(
  "rnbqkb1r/pppp1ppp/4pn2/8/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3"
  "r1bqkb1r/2pp1ppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQ1RK1 b kq - 1 6"
  "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 14"
  "2r1nrk1/p2q1ppp/bp1p4/n1pPp3/P1P1P3/2PBB1N1/4QPPP/R4RK1 w - - 0 18"
  "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 19"
  "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 32"
  "8/5pk1/3r2p1/p6p/P1R4P/6P1/5PK1/8 w - - 0 40"
  "8/3k4/2p1p1p1/1pPnP1P1/1P1N4/3K4/8/8 w - - 0 50"
)
perft_nodes=119060324
signature=23050110

fail() {
  echo "speed: $*" >&2
  exit 1
}

# --- set-up and build -------------------------------------------------------
bash scripts/setup.sh test
missing=()
for pkg in toga2 stockfish; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || fail "need root to install: ${missing[*]}"
  echo "speed: installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
toga=/usr/games/toga2
stockfish=/usr/games/stockfish
[ -x "$toga" ] || fail "$toga is missing"
[ -x "$stockfish" ] || fail "$stockfish is missing"

bash scripts/web.sh build >&2 || fail "the WebAssembly build failed"
web_engine=(node web/node/uci.cjs build-web/vell.js)
web_tool=(node build-web/vell-tool.js)

{
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELL_BUILD_32=ON
  cmake --build build -j"$(nproc)" --target vell-w64 vell-w32 vell-w32-pop vell-tool \
    vell-tool-w32 vell-tool-w32-pop
} >&2 || fail "the release build failed"

# 32-bit programs run natively where they can, else under user-mode emulation;
# toga2 and stockfish then run emulated too, as the references for them.
launcher32=()
toga_reference=("$toga")
stockfish_reference=("$stockfish")
if ! printf 'quit\n' | timeout 20 build/vell-w32 >/dev/null 2>&1; then
  command -v qemu-i386 >/dev/null || fail "build/vell-w32 does not run here and qemu-i386 is missing"
  command -v qemu-x86_64 >/dev/null || fail "qemu-x86_64 is missing"
  launcher32=(qemu-i386)
  toga_reference=(qemu-x86_64 "$toga")
  stockfish_reference=(qemu-x86_64 "$stockfish")
fi

# --- driving a UCI engine ---------------------------------------------------
# The engine reads a pipe and writes to a file, which is polled: a slow reader
# must neither hold the engine up nor delay what it reports.
# A write to an engine that has gone fails instead of ending this script.
trap '' PIPE
work=$(mktemp -d)
trap 'stop_engine; rm -rf "$work"' EXIT
output=$work/engine.out

engine_pid=
engine_name=
start_engine() {
  engine_name="$*"
  : >"$output"
  coproc ENGINE { exec "$@" >"$output" 2>/dev/null; }
  # shellcheck disable=SC2153 # set by coproc
  engine_pid=$ENGINE_PID
  # An own copy: bash drops the coprocess's descriptors when it ends.
  exec {to_engine}>&"${ENGINE[1]}"
}

stop_engine() {
  [ -n "$engine_pid" ] || return 0
  local pid=$engine_pid
  engine_pid=
  { printf 'quit\n' >&"$to_engine"; } 2>/dev/null || true
  exec {to_engine}>&-
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

engine_fail() {
  local message="$engine_name: $*"
  stop_engine
  fail "$message"
}

send() { { printf '%s\n' "$1" >&"$to_engine"; } 2>/dev/null || engine_fail "stopped taking input"; }

# Waits until the engine has printed a line starting with $1, for at most $2
# seconds.
expect() {
  local want=$1 deadline=$((SECONDS + $2))
  until grep -q "^$want" "$output"; do
    kill -0 "$engine_pid" 2>/dev/null || engine_fail "ended before '$want'"
    ((SECONDS < deadline)) || engine_fail "no '$want' within $2 s"
    sleep 0.02
  done
}

# The name an engine gives itself, into `engine_id`.
identify() {
  start_engine "$@"
  send uci
  expect uciok 30
  engine_id=$(sed -n 's/^id name *//p' "$output" | sed 's/ *$//')
  stop_engine
}

# One search of $fen for $movetime ms by a fresh engine with Hash 16. Sets
# `searched` and `spent` (microseconds) from the engine's last report of its
# nodes and speed before "bestmove".
search() {
  start_engine "$@"
  send uci
  expect uciok 30
  send "setoption name Hash value 16"
  send "position fen $fen"
  send isready
  expect readyok 60
  send "go movetime $movetime"
  expect bestmove $((movetime / 1000 + 30))
  stop_engine
  local speed
  read -r searched speed < <(awk '/^bestmove/ { exit }
    / nodes [0-9]/ && / nps [0-9]/ { for (i = 1; i < NF; i++) { if ($i == "nodes") n = $(i + 1); if ($i == "nps") s = $(i + 1) } }
    END { print n + 0, s + 0 }' "$output")
  if [ "$searched" -eq 0 ] || [ "$speed" -eq 0 ]; then
    fail "$engine_name reported no nodes and speed on $fen"
  fi
  spent=$((searched * 1000000 / speed))
}

# The engines compared, by label.
run_engine() {
  case $1 in
    vell-w64) search build/vell-w64 ;;
    vell-web) search "${web_engine[@]}" ;;
    toga2) search "$toga" ;;
    vell-w32) search "${launcher32[@]}" build/vell-w32 ;;
    vell-w32-pop) search "${launcher32[@]}" build/vell-w32-pop ;;
    toga2-reference) search "${toga_reference[@]}" ;;
  esac
}

# --- measurements -----------------------------------------------------------
declare -A figures

# Nodes per second of each labelled engine over all positions, appended to
# figures[label]. The engines take turns on each position, in an order that
# rotates with the round and the position.
measure_nps() {
  local round=$1 p k label
  shift
  local -a labels=("$@")
  local -A total_nodes=() total_us=()
  for p in "${!positions[@]}"; do
    fen=${positions[$p]}
    for ((k = 0; k < ${#labels[@]}; k++)); do
      label=${labels[(k + p + round) % ${#labels[@]}]}
      run_engine "$label"
      total_nodes[$label]=$((${total_nodes[$label]:-0} + searched))
      total_us[$label]=$((${total_us[$label]:-0} + spent))
    done
  done
  for label in "${labels[@]}"; do
    figures[$label]+=" $((total_nodes[$label] * 1000000 / total_us[$label]))"
  done
}

now_us() { echo "${EPOCHREALTIME/./}"; }

# Microseconds of a whole run of a command given $2 as input, appended to
# figures[$1]; its output must hold $3.
measure_run() {
  local label=$1 input=$2 want=$3 start output status=0
  shift 3
  start=$(now_us)
  output=$(printf '%b' "$input" | timeout 600 "$@" 2>&1) || status=$?
  local us=$(($(now_us) - start))
  [ "$status" -eq 0 ] || fail "'$*' failed ($status): $output"
  [[ "$output" == *"$want"* ]] || fail "'$*' did not print '$want': $output"
  figures[$label]+=" $us"
}

# The 64-bit perft runs against stockfish; the 32-bit ones against the reference.
perft_run() {
  case $1 in
    perft-vell) measure_run "$1" "" "$perft_nodes" build/vell-tool perft startpos 6 ;;
    perft-vell-w32 | perft-vell-w32-pop)
      measure_run "$1" "" "$perft_nodes" "${launcher32[@]}" "build/vell-tool-${1#perft-vell-}" perft startpos 6 ;;
    perft-stockfish | perft-stockfish-reference)
      local -a program=("$stockfish")
      [ "$1" = perft-stockfish ] || program=("${stockfish_reference[@]}")
      measure_run "$1" "position startpos\ngo perft 6\nquit\n" "Nodes searched: $perft_nodes" "${program[@]}" ;;
  esac
}

# Whole perft runs of the labelled programs, in an order that rotates with the round.
measure_perft() {
  local round=$1 k
  shift
  local -a labels=("$@")
  for ((k = 0; k < ${#labels[@]}; k++)); do
    perft_run "${labels[(k + round) % ${#labels[@]}]}"
  done
}

# The bench nps of one vell-tool, appended to figures[LABEL].
measure_bench() {
  local label=$1 output
  shift
  output=$(timeout 1800 "$@" bench) || fail "$* bench failed"
  [[ "$output" == *"Bench: $signature"* ]] ||
    echo "speed: warning: $* bench does not print 'Bench: $signature'" >&2
  figures[$label]+=" $(sed -n 's/^nps //p' <<<"$output")"
}

# VmRSS and VmHWM of vell-w64 in MB at the default Hash: after start-up, and
# after a search of one middlegame position.
measure_memory() {
  start_engine build/vell-w64
  send uci
  expect uciok 30
  send isready
  expect readyok 60
  record_memory started
  send "position fen ${positions[2]}"
  send "go movetime $movetime"
  expect bestmove $((movetime / 1000 + 30))
  record_memory searched
  stop_engine
}

record_memory() {
  local rss hwm
  read -r rss hwm < <(awk '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 }
                            END { printf "%.1f %.1f\n", r / 1024, h / 1024 }' "/proc/$engine_pid/status")
  figures[rss-$1]+=" $rss"
  figures[hwm-$1]+=" $hwm"
}

identify build/vell-w64
vell_id=$engine_id
identify "${web_engine[@]}"
web_id=$engine_id
identify "$toga"
toga_id=$engine_id
identify "$stockfish"
stockfish_id=$engine_id

for ((r = 0; r < rounds; r++)); do
  echo "speed: round $((r + 1)) of $rounds" >&2
  measure_nps "$r" vell-w64 toga2 vell-web
  measure_perft "$r" perft-vell perft-stockfish
  measure_bench bench build/vell-tool
  measure_nps "$r" vell-w32 vell-w32-pop toga2-reference
  measure_perft "$r" perft-vell-w32 perft-vell-w32-pop perft-stockfish-reference
  measure_bench bench-w32 "${launcher32[@]}" build/vell-tool-w32
  measure_bench bench-w32-pop "${launcher32[@]}" build/vell-tool-w32-pop
  measure_memory
  measure_bench bench-web "${web_tool[@]}"
done

# --- report -----------------------------------------------------------------
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# figure LABEL ROUND: that round's figure, or for ROUND "median" the median.
figure() {
  local -a values
  read -r -a values <<<"${figures[$1]}"
  if [ "$2" = median ]; then
    median "${values[@]}"
  else
    echo "${values[$2 - 1]}"
  fi
}
knps() { awk -v n="$(figure "$@")" 'BEGIN { printf "%.0f", n / 1000 }'; }
seconds() { awk -v us="$(figure "$@")" 'BEGIN { printf "%.2f", us / 1e6 }'; }

# ratio A B ROUND: A's figure over B's; for "median", the median of the rounds' ratios.
ratio() {
  if [ "$3" = median ]; then
    local r
    local -a ratios=()
    for ((r = 1; r <= rounds; r++)); do ratios+=("$(ratio "$1" "$2" "$r")"); done
    median "${ratios[@]}" | awk '{ printf "%.2f", $1 }'
  else
    awk -v a="$(figure "$1" "$3")" -v b="$(figure "$2" "$3")" 'BEGIN { printf "%.2f", a / b }'
  fi
}

# A row per round, then the medians; each column is a command that gets the round.
table_rows() {
  local r which column row
  for ((r = 1; r <= rounds + 1; r++)); do
    which=$r
    ((r <= rounds)) || which=median
    row="| $which |"
    for column in "$@"; do
      # shellcheck disable=SC2086
      row+=" $($column "$which") |"
    done
    echo "$row"
  done
}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" build/CMakeCache.txt; }

echo "Vell speed, $rounds rounds: build/ is a release build (LTO $(cache_value VELL_LTO), PGO $(cache_value VELL_PGO))."
echo "$vell_id against $toga_id and $stockfish_id."
echo "nps: ${#positions[@]} positions, movetime $movetime ms each, Hash 16, a fresh engine per search,"
echo "the engines taking turns; perft: whole runs of startpos depth 6; bench: vell-tool bench (Bench: $signature)."
echo
echo "| round | vell-w64 knps | toga2 knps | ratio | vell-tool perft s | stockfish perft s | speed ratio | bench knps |"
echo "|---|---|---|---|---|---|---|---|"
table_rows "knps vell-w64" "knps toga2" "ratio vell-w64 toga2" "seconds perft-vell" \
  "seconds perft-stockfish" "ratio perft-stockfish perft-vell" "knps bench"
echo
if [ ${#launcher32[@]} -gt 0 ]; then
  echo "32-bit builds under qemu-i386 (this machine cannot run 32-bit programs), against toga2 and"
  echo "stockfish under qemu-x86_64: emulated figures, not comparable with the native ones above."
  reference="toga2 (qemu-x86_64)"
  perft_reference="stockfish (qemu-x86_64)"
else
  echo "32-bit builds, run natively, against toga2 and stockfish."
  reference=toga2
  perft_reference=stockfish
fi
echo
echo "| round | vell-w32 knps | vell-w32-pop knps | $reference knps | w32 ratio | w32-pop ratio |"
echo "|---|---|---|---|---|---|"
table_rows "knps vell-w32" "knps vell-w32-pop" "knps toga2-reference" \
  "ratio vell-w32 toga2-reference" "ratio vell-w32-pop toga2-reference"
echo
echo "| round | w32 perft s | w32-pop perft s | $perft_reference perft s | w32 speed ratio | w32-pop speed ratio | w32 bench knps | w32-pop bench knps |"
echo "|---|---|---|---|---|---|---|---|"
table_rows "seconds perft-vell-w32" "seconds perft-vell-w32-pop" "seconds perft-stockfish-reference" \
  "ratio perft-stockfish-reference perft-vell-w32" "ratio perft-stockfish-reference perft-vell-w32-pop" \
  "knps bench-w32" "knps bench-w32-pop"
echo
echo "Resident memory of vell-w64 at the default Hash, MB."
echo
echo "| round | VmRSS after start-up | VmHWM after start-up | VmRSS after a search | VmHWM after a search |"
echo "|---|---|---|---|---|"
table_rows "figure rss-started" "figure hwm-started" "figure rss-searched" "figure hwm-searched"
echo
echo "$web_id: the WebAssembly build under node $(node --version), against vell-w64 in the same rounds;"
echo "bench: its vell-tool bench under node."
echo
echo "| round | vell-web knps | vell-w64 knps | web/native ratio | web bench knps | bench ratio |"
echo "|---|---|---|---|---|---|"
table_rows "knps vell-web" "knps vell-w64" "ratio vell-web vell-w64" "knps bench-web" "ratio bench-web bench"
