#!/usr/bin/env bash
# Started with no display, or with one that cannot be reached, the game says
# so in one line on stderr and exits 1: no abort, no page of toolkit output.
set -u
game=$1
fail() { echo "FAIL: $*"; echo "stderr was:"; echo "$out"; exit 1; }

check() { # what pattern [env assignments...]
  local what=$1 pattern=$2
  shift 2
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$game" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$what: more than one line on stderr"
  case "$out" in
    tarvik:*$pattern*) ;;
    *) fail "$what: the line does not say what is missing" ;;
  esac
  echo "ok, $what: $out"
}

check "no DISPLAY" "DISPLAY is not set"
check "an unreachable display" ":987" DISPLAY=:987
