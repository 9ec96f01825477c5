#!/usr/bin/env bash
# When the window system cannot start, the game says why in one line on
# stderr and exits 1: no abort, no page of toolkit output. Each cause has a
# line of its own.
set -u
game=$1
command -v Xvfb >/dev/null && command -v xauth >/dev/null || { echo "skipped: no Xvfb or xauth"; exit 77; }
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "stderr was:"; echo "$out"; exit 1; }

check() { # what pattern [env assignments...]
  local what=$1 pattern=$2
  shift 2
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
          "$game" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$what: more than one line on stderr"
  case "$out" in
    tarvik:*$pattern*) ;;
    *) fail "$what: the line does not say why" ;;
  esac
  echo "ok, $what: $out"
}

check "no display" "DISPLAY is not set"
check "an unreachable display" "cannot reach the X display :987" DISPLAY=:987
check "X11 asked for in a Wayland session without DISPLAY" "DISPLAY is not set" \
  QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$work"
check "an unreachable Wayland display" "cannot reach the Wayland display" \
  WAYLAND_DISPLAY="$work/wayland-9" QT_QPA_PLATFORM=wayland

# A live X server that wants a cookie this user does not have.
fifo="$work/displayfd"
mkfifo "$fifo"
xauth -f "$work/auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
Xvfb -displayfd 3 -auth "$work/auth" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r n <"$fifo" || { echo "FAIL: Xvfb did not start"; exit 1; }
check "a refused authorization" "refused this user" DISPLAY=":$n" XAUTHORITY="$work/none"
check "a platform Qt does not have" 'no platform plugin "bogus"' \
  DISPLAY=":$n" XAUTHORITY="$work/auth" QT_QPA_PLATFORM=bogus
