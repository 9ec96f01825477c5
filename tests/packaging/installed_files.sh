#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR puts every file in its place,
# under the prefix the build was configured with, and nothing else. The
# program goes to the binaries' folder the build was given (bin/ unless
# told, on the user's PATH under any prefix); the Debian package's tree
# puts it in /usr/games, and the package puts Debian's copyright file in
# place of LICENSE.
set -u
build=$1
id=$2 # the application id
prefix=$3
bindir=$4
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" >/dev/null ||
  { echo "FAIL: cmake --install failed"; exit 1; }
expected=$(cat <<LIST
$prefix/$bindir/tarvik
$prefix/share/applications/$id.desktop
$prefix/share/doc/tarvik/LICENSE
$prefix/share/icons/hicolor/128x128/apps/$id.png
$prefix/share/icons/hicolor/16x16/apps/$id.png
$prefix/share/icons/hicolor/22x22/apps/$id.png
$prefix/share/icons/hicolor/24x24/apps/$id.png
$prefix/share/icons/hicolor/256x256/apps/$id.png
$prefix/share/icons/hicolor/32x32/apps/$id.png
$prefix/share/icons/hicolor/48x48/apps/$id.png
$prefix/share/icons/hicolor/64x64/apps/$id.png
$prefix/share/icons/hicolor/scalable/apps/$id.svg
$prefix/share/man/man6/tarvik.6.gz
$prefix/share/metainfo/$id.metainfo.xml
LIST
)
actual=$(cd "$dest" && find . -type f | sed 's|^\.||' | sort)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual")
  exit 1
fi
# Each icon is the size its folder says.
for f in "$dest"$prefix/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$f")")")
  got=$(identify -format '%wx%h' "$f")
  [ "$got" = "$size" ] || { echo "FAIL: $f is $got"; exit 1; }
done
gzip -t "$dest$prefix/share/man/man6/tarvik.6.gz" || { echo "FAIL: man page not gzip"; exit 1; }
# The menu starts the program by its full path, whatever the PATH.
grep -qx "Exec=$prefix/$bindir/tarvik" "$dest$prefix/share/applications/$id.desktop" ||
  { grep '^Exec' "$dest$prefix/share/applications/$id.desktop"; echo "FAIL: Exec is not the installed program"; exit 1; }
echo "ok: $(echo "$actual" | wc -l) files in place"
