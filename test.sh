#!/usr/bin/env bash
# Installs what is missing, builds, starts what the tests need (the Firebird
# server on 127.0.0.1, a virtual display) and runs every test suite through
# CTest. The exit code is the suite's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

# The database server and the environment the database suites read.
server_env=$(./scripts/firebird-server.sh start)
eval "$server_env"
# The print server with the PDF printer that the label tests print to.
eval "$(./scripts/cups-server.sh start)"

export NO_AT_BRIDGE=1
cd build
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --output-on-failure --timeout 900 "$@"
