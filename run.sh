#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessivo on its local database.
#
# The program runs from an installed tree under build/install (bin/, xml/,
# data/, user-data/, log/). Without a display it starts on a virtual display,
# saves a screenshot of the main window and says where it is.
set -euo pipefail
cd "$(dirname "$0")"
top="$PWD"

./scripts/install-deps.sh
./scripts/build.sh
prefix="$top/build/install"
cmake --install build --prefix "$prefix" >/dev/null

cd "$prefix/bin"
if [ -n "${DISPLAY:-}" ]; then
  exec ./tessivo "$@"
fi

echo "No display: starting Tessivo on a virtual display."
shot="$top/build/tessivo-screenshot.png"
display_number=99
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_number" NO_AT_BRIDGE=1
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

./tessivo "$@" &
app_pid=$!
window=""
for _ in $(seq 600); do
  if ! kill -0 "$app_pid" 2>/dev/null; then break; fi
  window=$(xdotool search --onlyvisible --name "^Tessivo$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  # The start-up stopped before the main window: show what it said.
  import -window root "$shot" 2>/dev/null || true
  echo "Tessivo did not open its main window. Screen at that moment: $shot"
  echo "Logs: $prefix/log/ (debug.log, stdoutlog.log, stderrlog.log)"
  exit 1
fi
sleep 2
import -window root "$shot"
echo "Tessivo started. Screenshot of the main window: $shot"
echo "Logs: $prefix/log/   Settings: $prefix/user-data/xml/settings-data.xml"
# Close it as a user would, so the session ends and locks are released.
kill -TERM "$app_pid" 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
app_pid=""
