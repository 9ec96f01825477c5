#!/usr/bin/env bash
# The desktop's metadata, each checked with the tool made for it:
#   metadata.sh desktop FILE    desktop-file-validate says nothing
#   metadata.sh metainfo FILE   appstreamcli validates it
#   metadata.sh man FILE        man renders it without a warning
source "$(dirname "$0")/lib.sh"
kind=$1
file=$2
case $kind in
  desktop)
    need desktop-file-validate
    out=$(desktop-file-validate "$file" 2>&1) ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net --explain "$file" || fail "appstreamcli"
    out= ;;
  man)
    need man
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) ;;
  *) fail "no check for $kind" ;;
esac
[ -z "$out" ] || { printf '%s\n' "$out"; fail "$file: the $kind check has something to say"; }
echo "ok: $file"
