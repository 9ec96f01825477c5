#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvik need,
# and only those that are missing, so a machine that has them all is left alone
# (and needs no root).
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config bc libx11-dev libxcb1-dev
  qt6-base-dev libgl-dev
  googletest libgtest-dev
  clang-format
  # Japanese faces that stand in for the ones the layout names
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fontconfig
  # tests of the real binary on a real X server, and screenshots
  xvfb xauth xdotool x11-utils imagemagick wmctrl
  # ... under the window managers of the common desktops, and others
  openbox xfwm4 kwin-x11 mutter twm icewm dbus-daemon dbus-bin
  # ... and on native Wayland: Qt's plugin, a headless compositor, its keys
  qt6-wayland sway wtype
  # ... read through AT-SPI, as a screen reader reads them
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # packaging, and the validators its tests use
  desktop-file-utils appstream man-db groff-base dpkg-dev binutils-mingw-w64-i686
  lintian mmdebstrap
)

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
