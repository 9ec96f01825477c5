#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR puts every file in its place,
# under the prefix given, and nothing else. The program goes to bin/, which
# is on the user's PATH under any prefix; the Debian package alone moves
# it to /usr/games and puts Debian's copyright file in place of LICENSE.
set -u
build=$1
id=$2 # the application id
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/tarvik-test >/dev/null ||
  { echo "FAIL: cmake --install failed"; exit 1; }
expected=$(cat <<LIST
/opt/tarvik-test/bin/tarvik
/opt/tarvik-test/share/applications/$id.desktop
/opt/tarvik-test/share/doc/tarvik/LICENSE
/opt/tarvik-test/share/icons/hicolor/128x128/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/16x16/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/22x22/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/24x24/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/256x256/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/32x32/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/48x48/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/64x64/apps/$id.png
/opt/tarvik-test/share/icons/hicolor/scalable/apps/$id.svg
/opt/tarvik-test/share/man/man6/tarvik.6.gz
/opt/tarvik-test/share/metainfo/$id.metainfo.xml
LIST
)
actual=$(cd "$dest" && find . -type f | sed 's|^\.||' | sort)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual")
  exit 1
fi
# Each icon is the size its folder says.
for f in "$dest"/opt/tarvik-test/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$f")")")
  got=$(identify -format '%wx%h' "$f")
  [ "$got" = "$size" ] || { echo "FAIL: $f is $got"; exit 1; }
done
gzip -t "$dest/opt/tarvik-test/share/man/man6/tarvik.6.gz" || { echo "FAIL: man page not gzip"; exit 1; }
# The menu starts the program by its full path, whatever the PATH.
grep -qx 'Exec=/opt/tarvik-test/bin/tarvik' "$dest/opt/tarvik-test/share/applications/$id.desktop" ||
  { grep '^Exec' "$dest/opt/tarvik-test/share/applications/$id.desktop"; echo "FAIL: Exec is not the installed program"; exit 1; }
echo "ok: $(echo "$actual" | wc -l) files in place"
