#!/usr/bin/env bash
# The Debian package: its fields, and lintian's verdict on it with every
# check on: no error, no warning, no information tag.
source "$(dirname "$0")/lib.sh"
deb=$1
version=$2 # the package's version, from debian/changelog
qt=$3      # the Qt the build found
need dpkg-deb lintian
need_deb "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
# Debian 13 renamed libraries whose ABI has a time_t in it with a t64 suffix
# (libqt6core6t64); dpkg-shlibdeps names whichever this Debian has. The
# program uses Qt's private interface, so it is tied to the one Qt it was
# built with.
deps=$(printf '%s\n' "$depends" | tr ',' '\n' | sed -E 's/^ *//; s/ *$//; s/^(lib[^ ]*)t64( |$)/\1\2/')
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins; do
  printf '%s\n' "$deps" | awk -v d="$dep" '$0 == d || index($0, d " (") == 1 {found = 1}
    END {exit !found}' || fail "Depends lacks $dep"
done
# Debian 12 names that Qt qt6-base-abi, Debian 13 qt6-base-private-abi.
printf '%s\n' "$deps" | grep -Eqx "qt6-base(-private)?-abi \(= ${qt//./\\.}\)" ||
  fail "Depends does not tie the package to Qt $qt (qt6-base-abi or qt6-base-private-abi)"
recommends="fonts-ipafont-gothic | fonts-japanese-gothic, fonts-ipafont-mincho | fonts-japanese-mincho, qt6-wayland"
[ "$(field Recommends)" = "$recommends" ] || fail "Recommends is $(field Recommends)"
[ "$(field Section)" = games ] || fail "section is not games"
[ "$(field Version)" = "$version" ] || fail "version is $(field Version), not $version"
echo "ok: its fields"

# The .changes beside it names the package and its debug symbols.
changes=${deb%.deb}.changes
[ -f "$changes" ] || fail "no $changes"
tags=$(lintian -EvIL +pedantic "$changes" 2>&1 | grep -E '^[EWIPX]: ')
[ -z "$tags" ] || { printf '%s\n' "$tags"; fail "lintian has something to say"; }
echo "ok: lintian -EvIL +pedantic is silent"
