#!/usr/bin/env bash
# Fuzzes the readers of every file the framework reads with clang's libFuzzer,
# each for a bounded time:  scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]
# (default 60 seconds, every target).
# Only the fuzz targets are built (in ./build-fuzz), each from the few sources
# its reader needs (fuzz/CMakeLists.txt). The seed corpora are copied from the
# shipped files at run time into build-fuzz/corpus/<format>, where the fuzzer
# also keeps what it learns. An input that crashes a reader, hangs it or trips
# a sanitizer is copied to tests/fixtures/fuzz/<format>/, and the script
# exits non-zero. The readers that check against live tables (saved
# collections, search templates) need the test database server, started
# here when TESSIVO_TEST_DB_HOST is not set; each makes its own database.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"
build="$root/build-fuzz"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" || exit 2
fi

# format  target  seed files (globs, relative to the tree)
targets=(
  "settings   fuzz_settings   fuzz/seeds/settings/*"
  "language   fuzz_language   fuzz/seeds/language/*"
  "selection  fuzz_selection  fuzz/seeds/selection/*"
  "database   fuzz_database   xml/database.xml"
  "table      fuzz_table      xml/table-*.xml"
  "carddescription fuzz_carddescription fuzz/seeds/carddescription/*"
  "configuration fuzz_configuration fuzz/seeds/configuration/*"
  "collection fuzz_collection fuzz/seeds/collection/*"
  "savedcollection fuzz_savedcollection fuzz/seeds/savedcollection/* fuzz/seeds/collection/*"
  "searchtemplate fuzz_searchtemplate xml/table-*.xml"
)
# These targets check what they read against live tables: each makes a fresh
# database on the test server at its start and drops it at its end.
database_targets=" fuzz_savedcollection fuzz_searchtemplate "

# Only the targets named on the command line, when any are.
only=("${@:2}")
selected=()
for t in "${targets[@]}"; do
  target="$(echo "$t" | awk '{print $2}')"
  if [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $target "* ]]; then selected+=("$t"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "no such fuzz target: ${only[*]}" >&2; exit 2; }
names=()
for t in "${selected[@]}"; do names+=("$(echo "$t" | awk '{print $2}')"); done
ninja -C "$build" -j"${TESSIVO_JOBS:-2}" "${names[@]}" || exit 2

for n in "${names[@]}"; do
  if [[ "$database_targets" == *" $n "* ]] && [ -z "${TESSIVO_TEST_DB_HOST:-}" ]; then
    eval "$(./scripts/firebird-server.sh start)" || exit 2
    break
  fi
done

seed_selection() {
  # Selection files are written by the program: make a few real ones.
  local dir="$1"
  python3 - "$dir" <<'PY'
import sys, zlib, os
d = sys.argv[1]
for name, text in [("persoon", "(u'Persoon', [12, 40, 7])"), ("leeg", "(u'Instantie', [])"),
                   ("zonder-u", "('Project', [1])")]:
    open(os.path.join(d, name + ".sel"), "wb").write(zlib.compress(text.encode()))
    open(os.path.join(d, name + ".txt"), "wb").write(text.encode())
PY
}

# The database client keeps some memory for the run of the process by design
# (the same list as the sanitizer run of the suites).
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failed=0
summary=()
for t in "${selected[@]}"; do
  read -r format target seeds <<<"$t"
  corpus="$build/corpus/$format"
  artifacts="$build/artifacts/$format"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  # The shipped files, and the inputs kept from earlier findings.
  for pattern in $seeds tests/fixtures/fuzz/$format/*; do
    for f in $pattern; do
      [ -f "$f" ] && [ "$(basename "$f")" != README ] && cp "$f" "$corpus/seed-$(basename "$f")"
    done
  done
  [ "$format" = selection ] && seed_selection "$corpus"
  [ -n "$(ls -A "$corpus")" ] || printf '<a/>' >"$corpus/seed-minimal"

  # A dictionary of the element and attribute names the seeds use, and the
  # pieces of XML syntax, lets the fuzzer build well-formed files sooner.
  dict="$build/$format.dict"
  {
    printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE' '<![CDATA[' ']]>' '<!--' '-->' '/>' '</' '&amp;' '&#' '="' True False
    cat "$corpus"/seed-* 2>/dev/null | grep -aoE '</?[A-Za-z_][A-Za-z0-9_.]{0,40}|[A-Za-z_][A-Za-z0-9_]{0,40}="' \
      | sort -u | head -400
  } | sed 's/\\/\\\\/g; s/"/\\x22/g; s/.*/"&"/' >"$dict"

  echo "== $format ($target, ${seconds}s)"
  log="$build/$format.log"
  "$build/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -max_len=65536 -dict="$dict" -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
  rc=$?
  stats="$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1)"
  runs="$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')"
  if [ $rc -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    failed=1
    keep="tests/fixtures/fuzz/$format"
    mkdir -p "$keep"
    for a in "$artifacts"/*; do
      [ -f "$a" ] || continue
      cp "$a" "$keep/"
      echo "   found: $keep/$(basename "$a")"
    done
    cat >"$keep/README" <<NOTE
Inputs that made the $format reader crash, hang or trip a sanitizer
(scripts/fuzz.sh, target $target; the log is $log).
To do for each file: reproduce with  build-fuzz/$target <file>,  mend the
reader so that it answers with its clear error message, then add a test in
the reader's test folder under tests/vexa/ that reads this file through the
normal build and expects that message. Give the file a name that says what
it shows; remove this note when every file here has its test.
NOTE
    summary+=("$format: FAILED (rc $rc, see $log)")
  else
    summary+=("$format: no finding; $runs runs; $stats")
  fi
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
