#!/usr/bin/env bash
# The tree the package tests make the package from, as make package makes
# its own: the same sources, configured as Debian lays a game out, the game
# alone built.
set -u
src=$1
tree=$2
type=$3
cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >"$tree.log" 2>&1 &&
  cmake --build "$tree" -j "$(nproc)" --target tarvik manpage >>"$tree.log" 2>&1 ||
  { tail -30 "$tree.log"; echo "FAIL: building the package's tree"; exit 1; }
echo "ok: $tree"
