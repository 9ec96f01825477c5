#!/usr/bin/env bash
# The release tarball: the commit checked out, as git holds it (changes not
# yet committed are left out), the same bytes each time:
#   dist.sh OUT   OUT/tarvik-VERSION.tar.gz, also the Debian orig tarball
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
version=$(sed -n '1s/^tarvik (\([^)-]*\)-[^)]*).*/\1/p' "$src/debian/changelog")
[ -n "$version" ] || { echo "dist.sh: debian/changelog names no version" >&2; exit 1; }
mkdir -p "$out"
file="$out/tarvik-$version.tar.gz"
git -C "$src" archive --format=tar --prefix="tarvik-$version/" HEAD | gzip -9n >"$file"
echo "$file"
