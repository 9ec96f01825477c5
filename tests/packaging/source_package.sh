#!/usr/bin/env bash
# The source package as a distribution builds it, in a fresh root of this
# machine's Debian holding build-essential alone: make dist gives the same
# tarball twice, which is the orig tarball, and debian/ goes beside it; the root installs what
# `apt-get build-dep -P nocheck` names and dpkg-buildpackage -us -uc builds
# source and binary packages; lintian says nothing of them; the .deb holds
# what make package's does. Then, with the test tools the build
# dependencies name too, the build runs the tests that need no desktop.
source "$(dirname "$0")/lib.sh"
src=$1
deb=$2 # make package's
[ "$(id -u)" -eq 0 ] || { echo "skipped: chroot needs root"; exit 77; }
need mmdebstrap git lintian dpkg-deb
need_deb "$deb"

version=$(dpkg-deb --field "$deb" Version)
upstream=${version%-*}
bash "$src/scripts/dist.sh" "$pkgdir/a" >/dev/null && bash "$src/scripts/dist.sh" "$pkgdir/b" >/dev/null ||
  fail "make dist"
tarball="$pkgdir/a/tarvik-$upstream.tar.gz"
cmp "$tarball" "$pkgdir/b/tarvik-$upstream.tar.gz" || fail "make dist gave two different tarballs"
echo "ok: make dist gives the same tarball twice: $(sha256sum <"$tarball" | cut -c1-16)..."
# The tarball alone, without debian/, is the upstream source: it configures.
mkdir "$pkgdir/plain"
tar -xzf "$tarball" -C "$pkgdir/plain"
cmake -S "$pkgdir/plain/tarvik-$upstream" -B "$pkgdir/plain/build" -DBUILD_TESTING=OFF \
  >"$pkgdir/plain.log" 2>&1 || { tail -20 "$pkgdir/plain.log"; fail "the release tarball does not configure"; }

root="$pkgdir/root"
fresh_root "$root" --variant=buildd
log="$pkgdir/build.log"
mkdir -p "$root/build"
cp "$tarball" "$root/build/tarvik_$upstream.orig.tar.gz"
tar -xzf "$tarball" -C "$root/build"
[ ! -e "$root/build/tarvik-$upstream/debian" ] || fail "the release tarball holds debian/"
# The packaging beside it, as a packager has it: this tree's debian/.
cp -r "$src/debian" "$root/build/tarvik-$upstream/"
in_fresh_root "$root" "$log" apt-get update -q || { tail -20 "$log"; fail "apt-get update"; }
in_fresh_root "$root" "$log" sh -c "cd /build/tarvik-$upstream && apt-get build-dep -y -q -P nocheck ./" ||
  { tail -20 "$log"; fail "apt-get build-dep -P nocheck"; }
in_fresh_root "$root" "$log" sh -c "cd /build/tarvik-$upstream &&
  DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -Pnocheck" ||
  { tail -40 "$log"; fail "dpkg-buildpackage -us -uc -Pnocheck"; }
arch=$(dpkg-deb --field "$deb" Architecture)
changes="$root/build/tarvik_${version}_$arch.changes"
built="$root/build/tarvik_${version}_$arch.deb"
for f in "$changes" "$built" "$root/build/tarvik_$version.dsc"; do
  [ -f "$f" ] || { ls "$root/build"; fail "dpkg-buildpackage made no $(basename "$f")"; }
done
echo "ok: the source and binary packages built with build-essential and the build dependencies"

# The source follows Debian 13 (its policy, debhelper compat, watch file
# and control fields). A lintian of another release says so of it: Debian
# 12's knows no policy as new, testing's asks for what came after. Those
# are said, and are not the package's fault.
drift='newer-standards-version|out-of-date-standards-version|older-debian-watch-file-standard|package-uses-old-debhelper-compat-version|redundant-priority-optional-field|redundant-rules-requires-root-no-field'
all=$(lintian -EvIL +pedantic "$changes" 2>&1 | grep -E '^[EWIPX]: ')
grep -E "^[EWIPX]: tarvik source: ($drift) " <<<"$all" | sed 's/^/note: this lintian: /'
tags=$(grep -vE "^[EWIPX]: tarvik source: ($drift) " <<<"$all")
[ -z "$tags" ] || { printf '%s\n' "$tags"; fail "lintian has something to say"; }
echo "ok: lintian -EvIL +pedantic is silent on the source and binary packages, but for the above"

# One way to the package: the same files and fields as make package's.
# (Their bytes differ where this root's tools are newer than this machine's.)
listing() { dpkg-deb --contents "$1" | awk '{print $1, $6}'; dpkg-deb --field "$1" |
  grep -v '^Installed-Size:'; }
diff <(listing "$deb") <(listing "$built") || fail "the source package's .deb is not make package's"
echo "ok: its .deb holds what make package's does$(cmp -s "$deb" "$built" && echo ", to the byte")"

# The tests that need no desktop, as the build runs them without nocheck.
in_fresh_root "$root" "$log" sh -c "cd /build/tarvik-$upstream && apt-get build-dep -y -q ./" ||
  { tail -20 "$log"; fail "apt-get build-dep"; }
in_fresh_root "$root" "$log" sh -c "cd /build/tarvik-$upstream && dpkg-buildpackage -b -us -uc" ||
  { tail -60 "$log"; fail "dpkg-buildpackage -b -us -uc, with its tests"; }
ran=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
[ -n "$ran" ] || { tail -30 "$log"; fail "the build ran no tests"; }
echo "ok: the build's own tests: $ran"
