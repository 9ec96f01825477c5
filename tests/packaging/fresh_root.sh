#!/usr/bin/env bash
# The package on a fresh root of this machine's Debian with nothing else:
# apt installs it and what it depends on, the game maps its window on an X
# server, and purging it leaves none of its files behind.
source "$(dirname "$0")/lib.sh"
deb=$1
facts=$2 # what the build knows of the windows
[ "$(id -u)" -eq 0 ] || { echo "skipped: chroot needs root"; exit 77; }
need mmdebstrap Xvfb xdotool python3
need_deb "$deb"
# The board's title, as xdotool's pattern.
title=$(python3 -c 'import json, sys
t = json.load(open(sys.argv[1]))["titles"]["tarvik"]
print("".join("\\" + c if c in "[]()^$.*+?{}|\\" else c for c in t))' "$facts")

root="$pkgdir/root"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$pkgdir"
}
trap cleanup EXIT
fresh_root "$root" --variant=apt
cp "$deb" "$root/tmp/"
log="$pkgdir/apt.log"
in_fresh_root "$root" "$log" apt-get update -q &&
  in_fresh_root "$root" "$log" apt-get install -y -q "/tmp/$(basename "$deb")" ||
  { tail -20 "$log"; fail "apt install"; }
echo "ok: apt installed the package in a fresh root"
files=$(in_root "$root" dpkg-query -L tarvik)

# The root shares the host's network, so the game reaches the host's X
# server through its abstract socket.
fifo="$pkgdir/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
pids+=($!)
read -r n <"$fifo" || fail "Xvfb did not start"
mkdir -m 700 -p "$root/run/user/0"
# Starts the installed game and waits up to 30 s for its board (a fresh
# root builds its font caches first); true once it is mapped.
start_game() {
  in_root "$root" DISPLAY=":$n" XDG_RUNTIME_DIR=/run/user/0 tarvik 2>"$pkgdir/game.err" &
  game=$!
  pids+=("$game")
  for _ in $(seq 300); do
    DISPLAY=":$n" xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Once seen under a heavily loaded machine, not since: the X server
# turned the game's own connection away. A second start tells a passing
# fault from a lasting one, and the first one's words are kept.
if ! start_game; then
  echo "the first start failed: $(cat "$pkgdir/game.err")"
  start_game || { cat "$pkgdir/game.err"; fail "the installed game mapped no window"; }
fi
kill "$game"
echo "ok: the installed game maps its window"

in_root "$root" apt-get purge -y -q tarvik >>"$log" 2>&1 || fail "apt purge"
left=$(while read -r f; do [ -f "$root$f" ] || [ -L "$root$f" ] && echo "$f"; done <<<"$files")
[ -z "$left" ] || { echo "$left"; fail "purge left files behind"; }
echo "ok: purge left none of its $(wc -l <<<"$files") paths' files"
