#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks, starts the Firebird server
# on 127.0.0.1 and runs them (see bench/README.md). Arguments go to the
# benchmark binary, for example ./bench.sh --benchmark_filter=Vs
# --benchmark_repetitions=3
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
build_dir="${TESSIVO_BUILD_DIR:-build}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target tessivo_bench -- -j"$(nproc)"

# The database server and the environment the benchmarks read.
server_env=$(./scripts/firebird-server.sh start)
eval "$server_env"

# The list benchmark needs a display: without one the run gets a virtual one.
if [ -n "${DISPLAY:-}" ]; then
  exec "$build_dir/bin/tessivo_bench" "$@"
fi
export NO_AT_BRIDGE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build_dir/bin/tessivo_bench" "$@"
