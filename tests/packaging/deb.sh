#!/usr/bin/env bash
# The Debian package: its Depends and its contents.
set -u
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb="$out/tarvik_1.00_amd64.deb"
[ -f "$deb" ] || { ls "$out"; echo "FAIL: no $deb"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins \
           fonts-ipafont-gothic fonts-ipafont-mincho; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$dep\b" || fail "Depends lacks $dep"
done
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "section is not games"
[ "$(dpkg-deb --field "$deb" Version)" = 1.00 ] || fail "version is not 1.00"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/tarvik ./usr/share/applications/org.tarvikgame.Tarvik.desktop \
         ./usr/share/metainfo/org.tarvikgame.Tarvik.metainfo.xml \
         ./usr/share/man/man6/tarvik.6.gz ./usr/share/doc/tarvik/copyright \
         ./usr/share/icons/hicolor/32x32/apps/org.tarvikgame.Tarvik.png \
         ./usr/share/icons/hicolor/scalable/apps/org.tarvikgame.Tarvik.svg; do
  printf '%s\n' "$contents" | grep -qx "$f" || fail "package lacks $f"
done
printf '%s\n' "$contents" | grep -q '^\./usr/local' && fail "package puts files under /usr/local"
echo "ok: $(printf '%s\n' "$contents" | grep -vc '/$') files, nothing under /usr/local"
