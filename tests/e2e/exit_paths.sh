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
xdotool key --clearmodifiers alt+e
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
xdotool key --clearmodifiers alt+g
dialog=$(wait_window "Give Up ( ＾＾ ; )") || fail "no give-up dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Tab space
wait_exit
check "give-up dialog's Exit by Tab and Space" "$status"
# Twenty guesses end the game in the lost dialog, or in the win dialog if
# one of them happens to be the answer; either way Tab reaches its Exit.
start_game "$game"
for g in 1234 5678 9012 3456 7890 2345 6789 0123 4567 8901 \
         1357 2468 3579 4680 5791 6802 7913 8024 9135 0246; do
  xdotool type --delay 5 "$g"
done
dialog=$(wait_window "You lost ( ; _ ; )" || wait_window "You Win   ( ＾__＾ )") ||
  fail "no dialog after twenty guesses"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Tab space
wait_exit
check "outcome dialog's Exit after twenty guesses" "$status"

# The About box, which has no title, opens over the board, closes with Esc
# and leaves the board running.
windows() { xdotool search --onlyvisible --classname '^tarvik$' 2>/dev/null | wc -l; }
start_game "$game"
[ "$(windows)" = 1 ] || fail "$(windows) windows before the About box"
xdotool key --clearmodifiers alt+i
for _ in $(seq 50); do [ "$(windows)" = 2 ] && break; sleep 0.1; done
[ "$(windows)" = 2 ] || fail "Alt+I opened no About box"
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do [ "$(windows)" = 1 ] && break; sleep 0.1; done
[ "$(windows)" = 1 ] || fail "Esc did not close the About box"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the About box"
xdotool windowactivate --sync "$board" >/dev/null 2>&1
xdotool key --clearmodifiers alt+e
wait_exit
check "About box closed by Esc, then Alt+E" "$status"

[ -s "$workdir/game.err" ] && { echo "stderr:"; cat "$workdir/game.err"; }
exit 0
