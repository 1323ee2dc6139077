#!/usr/bin/env bash
# Runs the CUPS print server that the label tests print to, on a Debian
# machine without an init system, with a PDF printer whose output the tests
# read. Idempotent: a second run finds the running server and the queue and
# changes nothing that is already right. Installs nothing (see
# install-deps.sh: cups, printer-driver-cups-pdf).
#
#   scripts/cups-server.sh [start|status]
#
# `start` (the default) makes sure that
#   - cupsd runs (started directly, in the background),
#   - the queue TESSIVO_TEST_LABEL_PRINTER (default TessivoLabels) exists,
#     is enabled and prints PDF files into TESSIVO_TEST_LABEL_DIR (default
#     /var/spool/tessivo-labels) through its own cups-pdf configuration,
# and then prints the environment the tests need as `export` lines on
# standard output (messages go to standard error), so that
#   eval "$(scripts/cups-server.sh)"
# prepares a shell. Needs root.
set -euo pipefail

cmd="${1:-start}"

printer="${TESSIVO_TEST_LABEL_PRINTER:-TessivoLabels}"
out_dir="${TESSIVO_TEST_LABEL_DIR:-/var/spool/tessivo-labels}"
# cups-pdf reads /etc/cups/cups-pdf-<instance>.conf for the device cups-pdf:/<instance>.
instance=tessivo
instance_conf="/etc/cups/cups-pdf-${instance}.conf"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

say() { echo "cups-server: $*" >&2; }
die() { say "$*"; exit 1; }

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

start_server() {
  command -v cupsd >/dev/null || die "cupsd is missing (run scripts/install-deps.sh)"
  install -d -m 0755 /run/cups
  # Without -f cupsd detaches itself; it runs until the machine stops.
  cupsd
  for _ in $(seq 1 100); do
    running && return 0
    sleep 0.1
  done
  die "cupsd did not start (see /var/log/cups/error_log)"
}

write_instance_conf() {
  local want
  want="$(printf '%s\n' \
    "# The label tests' PDF printer (written by scripts/cups-server.sh)." \
    "Out ${out_dir}" \
    "AnonDirName ${out_dir}" \
    "Label 2" \
    "Grp lpadmin")"
  if [ ! -f "$instance_conf" ] || [ "$(cat "$instance_conf")" != "$want" ]; then
    printf '%s\n' "$want" > "$instance_conf"
  fi
  install -d -m 0777 "$out_dir"
}

ensure_queue() {
  [ -f "$ppd" ] || die "the cups-pdf PPD is missing (run scripts/install-deps.sh)"
  if ! lpstat -v "$printer" 2>/dev/null | grep -q "cups-pdf:/${instance}\$"; then
    lpadmin -p "$printer" -E -v "cups-pdf:/${instance}" -P "$ppd"
    say "queue $printer created"
  fi
  # Poppler's pdftops keeps the text of a PDF as text (the default renderer
  # turns it into drawings, which pdftotext cannot read back).
  lpadmin -p "$printer" -o pdftops-renderer-default=pdftops
  cupsenable "$printer"
  cupsaccept "$printer"
}

print_env() {
  echo "export TESSIVO_TEST_LABEL_PRINTER=$printer"
  echo "export TESSIVO_TEST_LABEL_DIR=$out_dir"
}

case "$cmd" in
  start)
    [ "$(id -u)" -eq 0 ] || die "needs root"
    write_instance_conf
    running || start_server
    ensure_queue
    print_env
    ;;
  status)
    if running && lpstat -v "$printer" >/dev/null 2>&1; then
      say "running, queue $printer"
    else
      say "not running or no queue $printer"
      exit 1
    fi
    ;;
  *)
    die "usage: $0 [start|status]"
    ;;
esac
