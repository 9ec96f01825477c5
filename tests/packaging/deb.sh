#!/usr/bin/env bash
# The Debian package: its fields, its contents, and lintian's verdict with
# every check on: no error, no warning, no information tag.
source "$(dirname "$0")/lib.sh"
need dpkg-deb lintian
id=$2 # the application id
build_deb "$1" "$3"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
# Debian 13 renamed libraries whose ABI has a time_t in it with a t64 suffix
# (libqt6core6t64); dpkg-shlibdeps names whichever this Debian has.
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins \
           "fonts-ipafont-gothic | fonts-japanese-gothic" \
           "fonts-ipafont-mincho | fonts-japanese-mincho"; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed -E 's/^ *//; s/^(lib[^ ]*)t64( |$)/\1\2/' |
    grep -q "^$dep\b" || fail "Depends lacks $dep"
done
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is not qt6-wayland"
[ "$(field Section)" = games ] || fail "section is not games"
[ "$(field Version)" = 1.00 ] || fail "version is not 1.00"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/games/tarvik ./usr/share/applications/$id.desktop \
         ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/man/man6/tarvik.6.gz ./usr/share/doc/tarvik/copyright \
         ./usr/share/doc/tarvik/changelog.gz \
         ./usr/share/icons/hicolor/32x32/apps/$id.png \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg; do
  printf '%s\n' "$contents" | grep -qx "$f" || fail "package lacks $f"
done
for f in '\./usr/local' '\./usr/bin' '.*/LICENSE'; do
  printf '%s\n' "$contents" | grep -q "^$f" && fail "package holds $f"
done
exec=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$id.desktop" | grep '^Exec=')
[ "$exec" = "Exec=/usr/games/tarvik" ] || fail "the desktop entry says $exec"
echo "ok: $(printf '%s\n' "$contents" | grep -vc '/$') files, the program in /usr/games"

tags=$(lintian -EvIL +pedantic "$deb" 2>&1 | grep -E '^[EWIP]: ')
[ -z "$tags" ] || { printf '%s\n' "$tags"; fail "lintian has something to say"; }
echo "ok: lintian -EvIL +pedantic is silent"
