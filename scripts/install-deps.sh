#!/usr/bin/env bash
# Installs the Debian packages Tarvik needs, and only those that are
# missing, so a machine that has them all is left alone (and needs no root).
#
#   install-deps.sh game    what building and running the game need
#   install-deps.sh package that, and what building its Debian package needs
#   install-deps.sh test    those, and everything the tests and benchmarks use
#   install-deps.sh --list game|package-only|test-only
#                           prints one set, one package a line, installs nothing
#
# A player who only wants to play gets the first set: the desktops, tools
# and validators of the test bench are hundreds of megabytes they would
# never use.
set -euo pipefail

game=(
  # build
  cmake g++ make pkgconf libxcb1-dev qt6-base-dev libgl-dev
  # Qt's platform interface, and libwayland's header (not its library)
  qt6-base-private-dev libwayland-dev
  # Debian's hardening flags
  dpkg-dev
  # run: X11's platform plugin, native Wayland, and the Japanese faces
  # that stand in for the ones the layout names
  qt6-qpa-plugins qt6-wayland fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
)

packageonly=(
  # make package: debian/ built by dpkg-buildpackage, which wants the
  # whole of build-essential
  debhelper build-essential
)

testonly=(
  googletest libgtest-dev clang-format git
  # the benchmarks
  libx11-dev
  # a fontconfig setup with no Japanese face
  fonts-dejavu-core
  # tests of the real binary on a real X server, and screenshots
  xvfb xauth xdotool x11-utils imagemagick wmctrl
  # ... with a player's keyboard layout (setxkbmap, xkbcomp to read it back)
  x11-xkb-utils
  # ... under the window managers of the common desktops, and others
  openbox xfwm4 kwin-x11 mutter twm icewm dbus-daemon dbus-bin
  # ... and on native Wayland: headless compositors (sway, GNOME's mutter,
  # KDE's kwin), and weston, which leaves the title bar to Qt
  sway kwin-wayland weston
  # ... KDE's with its own title bars, as on a Plasma desktop (without a
  # decoration KWin leaves them to Qt)
  kwin-style-breeze
  # ... read through AT-SPI, as a screen reader reads them
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # ... and heard through Orca, the screen reader
  orca
  # where a game that runs but never shows is stuck, when a test fails so
  gdb
  # the package's validators, and a fresh Debian root to install it in
  desktop-file-utils appstream man-db groff-base binutils-mingw-w64-i686
  lintian mmdebstrap
)

case "${1:-}" in
game) packages=("${game[@]}") ;;
package) packages=("${game[@]}" "${packageonly[@]}") ;;
test) packages=("${game[@]}" "${packageonly[@]}" "${testonly[@]}") ;;
--list)
  case "${2:-}" in
  game) printf '%s\n' "${game[@]}" ;;
  package-only) printf '%s\n' "${packageonly[@]}" ;;
  test-only) printf '%s\n' "${testonly[@]}" ;;
  *) echo "usage: $0 --list game|package-only|test-only" >&2; exit 2 ;;
  esac
  exit 0 ;;
*) echo "usage: $0 game|package|test|--list game|package-only|test-only" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing packages: ${missing[*]}; run this script as root or install them by hand" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; a failed install is retried
# once after refreshing them, since a stale list is the usual cause.
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "install-deps: could not install ${missing[*]}" >&2
    exit 1
  }
fi
