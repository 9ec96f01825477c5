#!/usr/bin/env bash
# The README's `make package`, in two clones of the same commit at two
# different paths and checked out at two different times, gives the same
# package to the byte.
set -u
src=$1
file=$2 # the package's file name
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v git >/dev/null || { echo "skipped: no git"; exit 77; }

# As a new user runs it: nothing from the make or the environment that runs
# this test.
unset MAKEFLAGS MAKELEVEL MFLAGS SOURCE_DATE_EPOCH
stamp=0
for place in first "second/somewhere/else"; do
  dir="$work/$place/tarvik"
  git clone -q "$src" "$dir" || fail "cloning $src"
  # A clone made a day later: every file carries another time.
  stamp=$((stamp + 86400))
  find "$dir" -path "$dir/.git" -prune -o -exec touch -h -d "@$(($(date +%s) - stamp))" {} +
  make -C "$dir" package >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log"; fail "make package in $place"; }
done
a="$work/first/tarvik/build-deb/$file"
b="$work/second/somewhere/else/tarvik/build-deb/$file"
if ! cmp "$a" "$b"; then
  mkdir "$work/a" "$work/b"
  dpkg-deb -R "$a" "$work/a" && dpkg-deb -R "$b" "$work/b"
  diff -r "$work/a" "$work/b"
  fail "the two packages differ"
fi
echo "ok: both clones give $(sha256sum <"$a" | cut -c1-16)..."
