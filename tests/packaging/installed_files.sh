#!/usr/bin/env bash
# Every file in its place, under the prefix the build was configured with,
# and nothing else:
#   installed_files.sh BUILD ID PREFIX BINDIR   cmake --install of a build
#   installed_files.sh --deb FILE ID            the Debian package's files
# The program goes to the binaries' folder the build was given (bin/ unless
# told, on the user's PATH under any prefix); the Debian package puts it in
# /usr/games, Debian's copyright file and changelog in place of LICENSE,
# and what lintian is told of it.
set -u
command -v identify >/dev/null || { echo "skipped: no identify (imagemagick)"; exit 77; }
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
if [ "$1" = --deb ]; then
  id=$3
  prefix=/usr
  bindir=games
  [ -f "$2" ] || { echo "skipped: no package was built (deb_package_builds was skipped)"; exit 77; }
  dpkg-deb -x "$2" "$dest" || { echo "FAIL: dpkg-deb -x $2"; exit 1; }
  docs="$prefix/share/doc/tarvik/changelog.Debian.gz
$prefix/share/doc/tarvik/copyright"
  overrides=$'\n'"$prefix/share/lintian/overrides/tarvik"
else
  build=$1
  id=$2
  prefix=$3
  bindir=$4
  DESTDIR="$dest" cmake --install "$build" >/dev/null ||
    { echo "FAIL: cmake --install failed"; exit 1; }
  docs="$prefix/share/doc/tarvik/LICENSE"
  overrides=
fi
expected=$(cat <<LIST
$prefix/$bindir/tarvik
$prefix/share/applications/$id.desktop
$docs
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
$prefix/share/metainfo/$id.metainfo.xml$overrides
LIST
)
expected=$(sort <<<"$expected")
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
