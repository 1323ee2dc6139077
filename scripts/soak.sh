#!/usr/bin/env bash
# Soak run: four workstations, each its own process, work at random on one
# fresh database on the test server for SECONDS, then the journals are
# checked against what the database holds (tests/soak/soakcheck.py).
#
#   scripts/soak.sh SECONDS
#
# Needs the environment of scripts/firebird-server.sh (it is started when
# TESSIVO_TEST_DB_HOST is not set) and the soakworker binary
# (TESSIVO_SOAKWORKER, default build/bin/soakworker). Exits non-zero with a
# line per violation.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: scripts/soak.sh SECONDS}"
workers=4
worker="${TESSIVO_SOAKWORKER:-$here/build/bin/soakworker}"
[ -x "$worker" ] || { echo "soak: $worker is missing: build the soakworker target" >&2; exit 2; }
if [ -z "${TESSIVO_TEST_DB_HOST:-}" ]; then
  eval "$("$here/scripts/firebird-server.sh" start)"
fi

run_dir="$(mktemp -d /tmp/tessivo-soak.XXXXXX)"
database="$TESSIVO_TEST_DB_DIR/soak-$$-$RANDOM.fdb"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  "$worker" drop "$database" 2>/dev/null || true
}
trap cleanup EXIT

"$worker" create "$database"
echo "soak: $workers workstations for ${seconds}s on $database (journals in $run_dir)"
for n in $(seq 1 "$workers"); do
  "$worker" work "$database" "$n" "$seconds" "$run_dir/journal-$n.txt" "$run_dir/settle" \
    2>"$run_dir/stderr-$n.txt" &
  pids+=("$!")
done

# Every workstation has stopped working (or ended) before any settles.
deadline=$((SECONDS + seconds + 300))
for n in $(seq 1 "$workers"); do
  while ! grep -q -E '^(worked|fault)' "$run_dir/journal-$n.txt" 2>/dev/null; do
    if ! kill -0 "${pids[$((n - 1))]}" 2>/dev/null; then break; fi
    if [ "$SECONDS" -gt "$deadline" ]; then echo "soak: workstation $n never finished working" >&2; break; fi
    sleep 0.5
  done
done
touch "$run_dir/settle"

failed=0
for n in $(seq 1 "$workers"); do
  if ! wait "${pids[$((n - 1))]}"; then
    echo "SOAK VIOLATION: workstation $n ended with an error:"
    tail -n 5 "$run_dir/stderr-$n.txt" "$run_dir/journal-$n.txt" | sed 's/^/  /'
    failed=1
  fi
done
pids=()

"$worker" dump "$database" "$run_dir/live.txt"
journals=()
for n in $(seq 1 "$workers"); do journals+=("$run_dir/journal-$n.txt"); done
python3 "$here/tests/soak/soakcheck.py" "$run_dir/live.txt" "${journals[@]}" || failed=1
if [ "$failed" -ne 0 ]; then
  # The end of each workstation's log, for a run that failed where nobody
  # can look at its files afterwards.
  for n in $(seq 1 "$workers"); do
    log="$run_dir/journal-$n.txt-program/log/debug.log"
    [ -f "$log" ] || continue
    echo "soak: the end of workstation $n's log:"
    tail -n 12 "$log" | sed 's/^/  /'
  done
fi
if [ "$failed" -eq 0 ]; then rm -rf "$run_dir"; else echo "soak: journals and logs kept in $run_dir"; fi
exit "$failed"
