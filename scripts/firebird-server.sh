#!/usr/bin/env bash
# Runs the Firebird 3 server that the database tests use, on a Debian machine
# without an init system. Idempotent: a second run finds the running server,
# checks the accounts and changes nothing that is already right.
#
#   scripts/firebird-server.sh [start|stop|status]
#
# `start` (the default) makes sure that
#   - the server runs as user firebird on 127.0.0.1:3050 (pid file below),
#   - SYSDBA has the password TESSIVO_SYSDBA_PASSWORD (default masterkey),
#   - the account tvo exists with the password TESSIVO_DB_PASSWORD (default
#     kqz) and may create databases,
#   - the directory for test databases exists and firebird can write it,
# and then prints the environment the tests need as `export` lines on
# standard output (messages go to standard error), so that
#   eval "$(scripts/firebird-server.sh)"
# prepares a shell. The same lines are written to $TESSIVO_TEST_DB_DIR/test-env.sh.
# Needs root.
set -euo pipefail

cmd="${1:-start}"

sysdba_pw="${TESSIVO_SYSDBA_PASSWORD:-masterkey}"
tvo_pw="${TESSIVO_DB_PASSWORD:-kqz}"
db_host=127.0.0.1
db_dir="${TESSIVO_TEST_DB_DIR:-/var/lib/tessivo-test}"
run_dir=/run/firebird3.0
pid_file="$run_dir/fbserver.pid"
server=/usr/sbin/firebird
security_db=/var/lib/firebird/3.0/system/security3.fdb
env_file="$db_dir/test-env.sh"

say() { echo "firebird-server: $*" >&2; }
die() { say "$*"; exit 1; }

# SQL string literal: single quotes doubled.
sql_quote() { printf "'%s'" "${1//\'/\'\'}"; }

# The pid of the running server: from our pid file, else any process of the
# server binary (one started by hand or by an earlier tool).
server_pid() {
  local pid
  if [ -f "$pid_file" ]; then
    pid="$(cat "$pid_file" 2>/dev/null || true)"
    if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null || true)" = "$server" ]; then
      echo "$pid"
      return 0
    fi
  fi
  for exe in /proc/[0-9]*/exe; do
    if [ "$(readlink "$exe" 2>/dev/null || true)" = "$server" ]; then
      pid="${exe#/proc/}"
      echo "${pid%/exe}"
      return 0
    fi
  done
  return 1
}

listening() { (exec 3<>"/dev/tcp/$db_host/3050") 2>/dev/null; }

prepare_dirs() {
  install -d -o firebird -g firebird -m 0770 "$run_dir" /tmp/firebird /var/log/firebird
  # Root-run embedded tools leave root-owned lock files here that break the server.
  chown -R firebird:firebird /tmp/firebird
  install -d -o firebird -g firebird -m 2775 "$db_dir"
}

start_server() {
  prepare_dirs
  start-stop-daemon --start --quiet --chuid firebird:firebird --background \
    --make-pidfile --pidfile "$pid_file" --exec "$server"
  for _ in $(seq 1 100); do
    listening && return 0
    sleep 0.1
  done
  die "the server did not start listening on $db_host:3050 (see /var/log/firebird)"
}

stop_server() {
  local pid
  pid="$(server_pid)" || { rm -f "$pid_file"; return 0; }
  say "stopping the server (pid $pid)"
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$pid_file"; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$pid_file"
}

# Sets both passwords and the create right through embedded access to the
# security database, which checks no password. The server must not run: in
# its default mode it holds the file exclusively.
provision_embedded() {
  say "setting the SYSDBA and tvo accounts through the security database"
  prepare_dirs
  runuser -u firebird -- env -u ISC_USER -u ISC_PASSWORD isql-fb -q -bail -user SYSDBA "$security_db" >/dev/null <<EOF
create or alter user SYSDBA password $(sql_quote "$sysdba_pw");
create or alter user tvo password $(sql_quote "$tvo_pw");
grant create database to user tvo;
commit;
EOF
  chown -R firebird:firebird /tmp/firebird
}

sysdba_login_ok() {
  env -u ISC_USER -u ISC_PASSWORD fbsvcmgr "$db_host:service_mgr" user SYSDBA password "$sysdba_pw" \
    info_server_version >/dev/null 2>&1
}

# Creates and drops a scratch database as tvo: proves the password and the
# create right in one go.
tvo_can_create() {
  local probe="$db_dir/probe-$$.fdb"
  rm -f "$probe"
  env -u ISC_USER -u ISC_PASSWORD isql-fb -q -bail >/dev/null 2>&1 <<EOF
create database $(sql_quote "$db_host:$probe") user 'TVO' password $(sql_quote "$tvo_pw");
drop database;
EOF
  local rc=$?
  rm -f "$probe"
  return $rc
}

print_env() {
  local lines
  lines="export TESSIVO_TEST_DB_HOST=$db_host
export TESSIVO_TEST_DB_DIR=$db_dir
export TESSIVO_DB_PASSWORD=$(printf '%q' "$tvo_pw")
export TESSIVO_SYSDBA_PASSWORD=$(printf '%q' "$sysdba_pw")"
  (umask 077 && printf '%s\n' "$lines" >"$env_file")
  printf '%s\n' "$lines"
}

[ "$(id -u)" -eq 0 ] || die "needs root"

case "$cmd" in
  start)
    [ -x "$server" ] || die "$server is missing: run scripts/install-deps.sh first"
    prepare_dirs
    if server_pid >/dev/null && listening; then
      if ! sysdba_login_ok || ! tvo_can_create; then
        # Repairing the accounts needs the security database to itself.
        stop_server
        provision_embedded
        start_server
      fi
    else
      stop_server
      provision_embedded
      start_server
    fi
    sysdba_login_ok || die "SYSDBA cannot log in with the configured password"
    tvo_can_create || die "account tvo cannot create a database in $db_dir"
    say "running on $db_host:3050 (pid $(server_pid))"
    print_env
    ;;
  stop)
    stop_server
    ;;
  status)
    if pid="$(server_pid)" && listening; then
      say "running on $db_host:3050 (pid $pid)"
    else
      say "not running"
      exit 3
    fi
    ;;
  *)
    die "unknown command '$cmd' (start, stop or status)"
    ;;
esac
