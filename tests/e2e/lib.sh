# Shared by the end-to-end tests: a private X server with a window manager,
# the game started on it, and a trap that ends everything started here.
# Usage: source lib.sh; then start_x; start_game BINARY; ...
set -u

pids=()
workdir=$(mktemp -d)
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$workdir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$workdir/game.err" ]; then
    echo "the game's stderr:" >&2
    cat "$workdir/game.err" >&2
  fi
  exit 1
}

start_x() {
  local tool
  for tool in Xvfb xdotool openbox wmctrl import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
  # -displayfd picks a free display number, so tests can run in parallel.
  local fifo="$workdir/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  local n
  read -r -t 10 n <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$n"
  # Nothing of the player's desktop: only what this server and the game's
  # defaults give.
  local v
  for v in $(compgen -e); do
    case $v in QT_* | WAYLAND_* | XDG_SESSION_* | XDG_CURRENT_DESKTOP | XAUTHORITY) unset "$v" ;; esac
  done
  export XDG_RUNTIME_DIR="$workdir/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # On a busy machine the window manager can be slow to take over the
  # screen, or give up on its first try: wait up to 30 s, starting it again
  # if it has exited.
  local wm=
  for _ in $(seq 300); do
    if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
      openbox --sm-disable >>"$workdir/openbox.log" 2>&1 &
      wm=$!
      pids+=("$wm")
    fi
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$workdir/openbox.log" >&2
  fail "the window manager did not start"
}

# Starts the game and waits for its board; sets game_pid and board.
start_game() {
  "$1" 2>"$workdir/game.err" &
  game_pid=$!
  pids+=("$game_pid")
  board=$(wait_window "Tarvik Version 0.05") || fail "no board window appeared"
  xdotool windowactivate --sync "$board" >/dev/null 2>&1
}

# Prints the id of the first mapped window whose title is exactly $1.
wait_window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][()^$.*+?|\\]/\\&/g')\$" 2>/dev/null); do
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for the game to end; sets status to its exit status.
wait_exit() {
  status="still running"
  for _ in $(seq 50); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      status=$?
      return 0
    fi
    sleep 0.1
  done
}

# Saves the part of the board window at x,y (pixels in the window) of size w x h.
grab() { # file x y w h
  import -window "$board" -crop "$4x$5+$2+$3" +repage "$workdir/$1.png"
}
same() { [ "$(compare -metric AE "$workdir/$1.png" "$workdir/$2.png" null: 2>&1)" = 0 ]; }

# The game may lag behind the input on a busy machine, so these wait, up to
# 10 s, for a region to look like another (await_same) or to differ from it
# and hold still (await_differs). Each returns non-zero if it never does.
settle() { # file x y w h: grabs until two grabs in a row agree (first paint done)
  local file=$1
  shift
  grab "$file" "$@"
  for _ in $(seq 50); do
    sleep 0.2
    grab "$file.next" "$@"
    same "$file.next" "$file" && return 0
    mv "$workdir/$file.next.png" "$workdir/$file.png"
  done
  return 1
}
await_same() { # file reference x y w h
  local file=$1 ref=$2
  shift 2
  for _ in $(seq 50); do
    grab "$file" "$@"
    same "$file" "$ref" && return 0
    sleep 0.2
  done
  return 1
}
await_differs() { # file reference x y w h
  local file=$1 ref=$2
  shift 2
  grab "$file" "$@"
  for _ in $(seq 50); do
    sleep 0.2
    grab "$file.next" "$@"
    if same "$file.next" "$file" && ! same "$file" "$ref"; then
      return 0
    fi
    mv "$workdir/$file.next.png" "$workdir/$file.png"
  done
  return 1
}
