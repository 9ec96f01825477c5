#!/usr/bin/env bash
# The board on a real X server: its title and size, and guesses played by
# typing and by clicking the keypad, seen in the window's pixels.
source "$(dirname "$0")/lib.sh"
game=$1
start_x
start_game "$game"

read -r w h < <(xdotool getwindowgeometry "$board" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ "$w x $h" = "490 x 297" ] || fail "board is $w x $h, not 490 x 297 (7350 x 4455 twips at 96 DPI)"
echo "ok: title and size $w x $h"

# The entry boxes (inside waku1) and the first history line, in pixels.
boxes=(8 16 192 65)
line0=(232 32 113 25)
settle blankboxes "${boxes[@]}" || fail "the entry boxes never stopped changing"
settle blankline "${line0[@]}" || fail "the history never stopped changing"

xdotool type --delay 40 "12"
await_differs typed blankboxes "${boxes[@]}" || fail "typed digits do not show in the entry boxes"

xdotool key --clearmodifiers alt+r
await_same restarted blankboxes "${boxes[@]}" || fail "Restart did not blank the entry boxes"

# Keypad: btn(1) at 240,3000 twips and btn(2) at 840,3000 (16,200 and 56,200 px).
xdotool mousemove --window "$board" 32 220 click 1
xdotool mousemove --window "$board" 72 220 click 1
await_same clicked typed "${boxes[@]}" ||
  fail "clicking 1 and 2 does not show what typing 1 and 2 does"
echo "ok: typed and clicked digits show alike in the entry boxes"

xdotool type --delay 40 "34"
await_differs judged blankline "${line0[@]}" || fail "a full guess wrote no history line"
xdotool key --clearmodifiers alt+r
await_same cleared blankline "${line0[@]}" || fail "Restart did not clear the history"
echo "ok: a guess writes a history line, Restart clears it"

xdotool key --clearmodifiers alt+e
wait_exit
[ "$status" = 0 ] || fail "Alt+E did not end the game with status 0"
exit 0
