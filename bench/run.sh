#!/usr/bin/env bash
# Start-up time to the first map and resident memory once shown, for the
# game and for an empty Qt window, interleaved on a private Xvfb server;
# then the cost of key handling. Usage: bench/run.sh BUILD_DIR [RUNS]
set -eu
build=$1
runs=${2:-15}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

mkfifo "$work/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/fd" >/dev/null 2>&1 &
xvfb=$!
read -r n <"$work/fd"
export DISPLAY=":$n" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# One warm-up each, so both find the libraries and fonts in the page cache.
"$build/bench/firstmap" "$build/app/tarvik" >/dev/null
"$build/bench/firstmap" "$build/bench/reference" >/dev/null
programs=(app/tarvik bench/reference bench/reference_label)
for i in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    "$build/bench/firstmap" "$build/$p" >>"$work/$(basename "$p")"
  done
done

time_of() { cut -d' ' -f1 "$work/$1" | median; }
memory_of() { cut -d' ' -f2 "$work/$1" | median; }
echo "start-up to first map, median of $runs interleaved runs each, $(nproc) cores:"
for p in "${programs[@]}"; do
  name=$(basename "$p")
  printf '  %-16s %7.1f ms %8d kB resident\n' "$name" "$(echo "$(time_of "$name")/1000" | bc -l)" \
    "$(memory_of "$name")"
done
for ref in reference reference_label; do
  printf '  tarvik / %-15s time %.2f, memory %.2f\n' "$ref" \
    "$(echo "$(time_of tarvik)/$(time_of $ref)" | bc -l)" \
    "$(echo "$(memory_of tarvik)/$(memory_of $ref)" | bc -l)"
done

echo "key handling (offscreen):"
QT_QPA_PLATFORM=offscreen "$build/bench/keys_bench" -minimumtotal 300 -median 5 2>/dev/null |
  grep -E -A1 '^RESULT' | grep -v -- '--' | sed 's/^/  /'
