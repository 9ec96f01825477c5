#!/usr/bin/env bash
# Two builds of the package from the same sources in two different places
# are the same to the byte.
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The package is dated by the last commit, as a clone would be.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) || fail "not a git checkout"
export SOURCE_DATE_EPOCH
for place in first "second/somewhere/else"; do
  dir="$work/$place/tarvik"
  mkdir -p "$dir"
  # Tracked and new files as they stand, changes not yet committed included.
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 cp --parents -t "$dir") || fail "copying the sources"
  (cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
     cmake --build "$dir/build" -j "$(nproc)" --target tarvik manpage &&
     cd "$dir/build" && cpack -G DEB) >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log"; fail "building in $place"; }
done
a="$work/first/tarvik/build/tarvik_1.00_amd64.deb"
b="$work/second/somewhere/else/tarvik/build/tarvik_1.00_amd64.deb"
if ! cmp "$a" "$b"; then
  mkdir "$work/a" "$work/b"
  dpkg-deb -R "$a" "$work/a" && dpkg-deb -R "$b" "$work/b"
  diff -r "$work/a" "$work/b"
  fail "the two packages differ"
fi
echo "ok: both builds give $(sha256sum <"$a" | cut -c1-16)..."
