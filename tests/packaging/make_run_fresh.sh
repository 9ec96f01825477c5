#!/usr/bin/env bash
# A new player's first `make run`, from a clone, on a fresh root of this machine's Debian with
# nothing but git and make: it installs what the game needs and nothing the
# tests alone use, builds the game and no test, and reaches the game (with
# no display, its one line and status 1). Says how long it took and how
# much it installed.
source "$(dirname "$0")/lib.sh"
src=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: chroot needs root"; exit 77; }
need mmdebstrap git

root="$pkgdir/root"
fresh_root "$root" --variant=apt --include=git,make
git clone -q --bare "$src" "$root/tmp/tarvik.git" || fail "cloning $src"
installed() { in_root "$root" dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" {print $2}' | sort; }
asked() { in_root "$root" apt-mark showmanual | sort; }
in_root "$root" git clone -q /tmp/tarvik.git /root/tarvik || fail "git clone in the root"
installed >"$pkgdir/before"
asked >"$pkgdir/asked-before"

start=$(date +%s)
in_fresh_root "$root" "$pkgdir/run.log" make -C /root/tarvik run
status=$?
took=$(($(date +%s) - start))
installed >"$pkgdir/after"
asked >"$pkgdir/asked-after"

line=$(grep '^tarvik: ' "$pkgdir/run.log")
[ "$line" = "tarvik: no display to show the game on (DISPLAY is not set); start it from a graphical desktop session, or under a virtual one such as xvfb-run" ] ||
  { tail -30 "$pkgdir/run.log"; fail "make run did not reach the game (make's status $status)"; }
grep -q 'run\] Error 1$' "$pkgdir/run.log" || { tail -5 "$pkgdir/run.log"; fail "the game's status was not 1"; }
echo "ok: make run built the game and started it in ${took} s"

# What it asked apt for is the game's set; what those pull in comes along
# (Qt's headers bring libx11-dev, fontconfig a DejaVu face), but no window
# manager, compositor, screen reader or validator may.
new=$(comm -13 "$pkgdir/before" "$pkgdir/after")
game=$(bash "$src/scripts/install-deps.sh" --list game | sort)
wrong=$(comm -23 <(comm -13 "$pkgdir/asked-before" "$pkgdir/asked-after") <(printf '%s\n' "$game"))
[ -z "$wrong" ] || { printf '%s\n' "$wrong"; fail "make run asked for packages the game does not need"; }
testonly=$(bash "$src/scripts/install-deps.sh" --list test-only | sort)
wrong=$(comm -12 <(printf '%s\n' "$new") <(printf '%s\n' "$testonly") |
          grep -vx -e libx11-dev -e fonts-dejavu-core)
[ -z "$wrong" ] || { printf '%s\n' "$wrong"; fail "make run installed packages only the tests use"; }
kb=$(in_root "$root" dpkg-query -W -f='${Package} ${Installed-Size}\n' $new |
       awk '{s += $2} END {print s}')
echo "ok: it installed $(wc -l <<<"$new") packages, $((kb / 1024)) MiB, none only for the tests"

build=$root/root/tarvik/build
[ -x "$build/app/tarvik" ] || fail "no build/app/tarvik"
[ ! -e "$build/tests" ] || { ls "$build/tests"; fail "make run configured the tests"; }
grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "the tests are on in the build"
echo "ok: it built no test"

# The README's build without a package, with the game's packages alone:
# it configures with the tests it can build, says which it leaves out and
# why, builds and installs.
in_root "$root" cmake -S /root/tarvik -B /root/build-home -DCMAKE_INSTALL_PREFIX=/root/.local \
  >"$pkgdir/home.log" 2>&1 || { tail -20 "$pkgdir/home.log"; fail "cmake without the test tools"; }
grep -q '^-- Tests left out: unit, for want of GoogleTest' "$pkgdir/home.log" ||
  { grep -- '^-- Tests' "$pkgdir/home.log"; fail "the configure step does not say the engine's tests are left out"; }
in_root "$root" cmake --build /root/build-home -j "$(nproc)" >>"$pkgdir/home.log" 2>&1 &&
  in_root "$root" cmake --install /root/build-home >>"$pkgdir/home.log" 2>&1 ||
  { tail -20 "$pkgdir/home.log"; fail "building and installing without the test tools"; }
[ -x "$root/root/.local/bin/tarvik" ] || fail "no ~/.local/bin/tarvik"
echo "ok: without the test tools it builds and installs ($(grep -c '^-- Tests left out' "$pkgdir/home.log") kinds of test left out)"
