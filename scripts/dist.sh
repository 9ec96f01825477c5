#!/usr/bin/env bash
# The release tarball: the commit checked out, as git holds it (changes not
# yet committed are left out), the same bytes each time:
#   dist.sh OUT   OUT/tarvik-VERSION.tar.gz, also the Debian orig tarball
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
version=${version%-*}
mkdir -p "$out"
file="$out/tarvik-$version.tar.gz"
git -C "$src" archive --format=tar --prefix="tarvik-$version/" HEAD | gzip -9n >"$file"
echo "$file"
