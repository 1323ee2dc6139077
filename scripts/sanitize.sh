#!/usr/bin/env bash
# Builds the test suites with AddressSanitizer and UndefinedBehaviorSanitizer
# in ./build-asan (the code without windows instrumented, see TESSIVO_SANITIZE
# in CMakeLists.txt) and runs the suites that need no windows, with every
# sanitizer report fatal. The exit code is non-zero on any failure or report.
#
#   scripts/sanitize.sh [--build-only] [CTEST ARGS...]
#
# Needs the database server and the print server (each started here when
# its environment, TESSIVO_TEST_DB_HOST or TESSIVO_TEST_LABEL_DIR, is not
# set). Build with TESSIVO_JOBS jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TESSIVO_ASAN_BUILD_DIR:-build-asan}"
jobs="${TESSIVO_JOBS:-2}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

if [ ! -f "$build_dir/build.ninja" ]; then
  # The build type of ./build, so that the window code, which is not
  # instrumented, comes from the compiler cache.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_BUILD_BENCH=OFF \
    -DTESSIVO_SANITIZE=address,undefined
fi

# The suites without windows, as tests/CMakeLists.txt lists them.
read -r -a suites < <(tr ';' ' ' <"$build_dir/plain-suites.txt")
targets=()
regex=""
for s in "${suites[@]}"; do
  [ -d "tests/$s" ] || continue
  targets+=("tests_${s//\//_}")
  regex="${regex:+$regex|}^${s}\$"
done
ninja -C "$build_dir" -j"$jobs" "${targets[@]}"
[ "${1:-}" = "--build-only" ] && exit 0

if [ -z "${TESSIVO_TEST_DB_HOST:-}" ]; then
  eval "$(./scripts/firebird-server.sh start)"
fi
# The print server with the PDF printer that the label suite prints to.
if [ -z "${TESSIVO_TEST_LABEL_DIR:-}" ]; then
  eval "$(./scripts/cups-server.sh start)"
fi
# Any report ends the process with an error; leaks are reported too.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp"
cd "$build_dir"
ctest --output-on-failure --timeout 1800 -R "$regex" "$@"
