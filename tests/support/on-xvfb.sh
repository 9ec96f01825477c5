#!/bin/bash
# Runs a command on an X server of its own, Xvfb with no window manager:
#   on-xvfb.sh COMMAND...
# Its status is the command's; 77 (skipped) where Xvfb is not installed.
# An Xvfb that does not start is said to be the machine's fault.
if ! command -v Xvfb > /dev/null; then
    echo "no Xvfb (Debian's xvfb)"
    exit 77
fi
dir=$(mktemp -d)
trap 'kill $server 2> /dev/null; wait $server 2> /dev/null; rm -rf "$dir"' EXIT
# Xvfb writes its display's number once it takes clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3> "$dir/display" 2> "$dir/log" &
server=$!
for _ in $(seq 300); do
    [ -s "$dir/display" ] && break
    if ! kill -0 $server 2> /dev/null; then
        echo "the machine's fault: Xvfb did not start: $(cat "$dir/log")"
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$dir/display" ]; then
    echo "the machine's fault: Xvfb took no clients in 30 s: $(cat "$dir/log")"
    exit 1
fi
DISPLAY=:$(head -1 "$dir/display") QT_QPA_PLATFORM=xcb "$@"
