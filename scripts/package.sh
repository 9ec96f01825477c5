#!/usr/bin/env bash
# The Debian package, built from debian/ as a distribution builds it
# (dpkg-buildpackage, debhelper), from a copy of this tree in OUT so that
# the tree gets none of the build's files:
#   package.sh OUT   OUT/tarvik_VERSION_ARCH.deb, without the tests
#                    (make package, and the package tests)
# The copy holds the files git tracks or would (not those it ignores), as
# they are now, changes and all; outside a git checkout, every file but the
# build trees.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
[ -f "$src/debian/changelog" ] || {
  echo "package.sh: no debian/ here (the release tarball leaves it out): add the project's debian/ beside it" >&2
  exit 1
}
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree="$out/tarvik-${version%-*}"
rm -rf "$tree"
mkdir -p "$tree"
rm -f "$out"/tarvik_*.deb "$out"/tarvik-dbgsym_*.deb "$out"/tarvik_*.changes "$out"/tarvik_*.buildinfo
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  tar -C "$src" --exclude-vcs --exclude='./build*' --exclude='./dist' --exclude='./obj-*' -cf - . |
    tar -xf - -C "$tree"
fi
# Every file as old as the changelog's latest entry: the package holds
# what the files say, not when they were checked out (debhelper brings
# only later times down to that date).
epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
find "$tree" -exec touch -h -d "@$epoch" {} +
log="$out/dpkg-buildpackage.log"
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc -Pnocheck >"$log" 2>&1) ||
  { tail -40 "$log"; echo "package.sh: dpkg-buildpackage failed; the whole log is $log" >&2; exit 1; }
rm -rf "$tree"
ls "$out"/tarvik_*.deb
