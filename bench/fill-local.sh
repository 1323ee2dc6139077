#!/usr/bin/env bash
# Times `tessivo -fill N` on the local database of a scratch installation.
#
#   bench/fill-local.sh [N] [build directory] [prefix]
#
# Installs the build into the prefix (default /tmp/fillprefix), removes its
# local database so that every run starts from an empty one, starts the
# program on a virtual display and reads the fill's start and end from the
# debug log. The program stays open after a fill (as it should), so the
# script closes it with SIGTERM, as a user closing the window would.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-10000}"
build="${2:-build}"
prefix="${3:-/tmp/fillprefix}"

cmake --install "$build" --prefix "$prefix" >/dev/null
rm -f "$prefix/user-data/tessivo.fdb"
log="$prefix/log/debug.log"
mkdir -p "$prefix/log"
: >"$log"

now() { date +%s.%N; }
cpu_seconds() { awk -v t="$(getconf CLK_TCK)" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
wait_for_log() {
  for _ in $(seq 36000); do
    grep -q "$1" "$log" && return 0
    kill -0 "$runner" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

start=$(now)
(cd "$prefix/bin" && exec xvfb-run -a ./tessivo -nocheckrunning -fill "$count") &
runner=$!
trap 'kill -TERM "${program:-}" 2>/dev/null || true' EXIT
wait_for_log "Filling the database" || { echo "the fill did not start; see $log" >&2; exit 1; }
program=$(pgrep -P "$runner" -x tessivo)
fill_start=$(now)
cpu_start=$(cpu_seconds "$program")
wait_for_log "Test data written" || { echo "the fill did not end; see $log" >&2; exit 1; }
fill_end=$(now)
cpu_end=$(cpu_seconds "$program")

grep "Test data written" "$log"
echo "start-up: $(echo "$fill_start - $start" | bc) s, fill: $(echo "$fill_end - $fill_start" | bc) s" \
  "(program CPU $(echo "$cpu_end - $cpu_start" | bc) s), load average $(cut -d' ' -f1 /proc/loadavg)"
kill -TERM "$program"
wait "$runner" || true
program=""
