#!/usr/bin/env bash
# Started with no display, the game says so in one line and exits 1.
set -u
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null)
status=$?
fail() { echo "FAIL: $*"; echo "stderr was:"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line on stderr"
case "$out" in
  tarvik:*DISPLAY*) ;;
  *) fail "the line does not say what is missing" ;;
esac
echo "one line, status 1: $out"
