#!/usr/bin/env bash
# The Debian package as make package builds it, into OUT, for the tests
# that read it.
source "$(dirname "$0")/lib.sh"
src=$1
out=$2
deb=$3
need dpkg-buildpackage dh
bash "$src/scripts/package.sh" "$out" >/dev/null || fail "make package's build"
[ -f "$deb" ] || { ls "$out"; fail "no $deb"; }
echo "ok: $deb"
