#!/usr/bin/env bash
# Every way out of the game ends the process with status 0: Alt+E, the Exit
# button, the window manager's close, and a dialog's Exit.
source "$(dirname "$0")/lib.sh"
game=$1
start_x

check() { # name status
  [ "$2" = 0 ] || fail "$1: exit status $2"
  echo "ok: $1"
}

start_game "$game"
xdotool key --window "$board" --clearmodifiers alt+e
wait_exit
check "Alt+E" "$status"

start_game "$game"
# cmdend lies at 2040,3720 twips, 136,248 pixels at 96 DPI; click its middle.
xdotool mousemove --window "$board" 172 268 click 1
wait_exit
check "Exit button" "$status"

start_game "$game"
wmctrl -i -c "$board"
wait_exit
check "window manager close" "$status"

start_game "$game"
xdotool key --window "$board" --clearmodifiers alt+g
dialog=$(wait_window "Give Up ( ＾＾ ; )") || fail "no give-up dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key --window "$dialog" Tab space
wait_exit
check "give-up dialog's Exit by Tab and Space" "$status"
[ -s "$workdir/game.err" ] && { echo "stderr:"; cat "$workdir/game.err"; }
exit 0
