#!/usr/bin/env bash
# Runs a command from a clone of this repository inside a fresh root of a
# Debian release (mmdebstrap, with git and make), as on a new machine of
# that release: for instance the README's `make test` on Debian 13.
#
#   in-fresh-root.sh SUITE COMMAND...    e.g. in-fresh-root.sh trixie make test
#
# As root. The root shares this machine's network and devices; it is
# unmounted and removed afterwards, whatever the command's status, which
# is this script's.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 SUITE COMMAND..." >&2; exit 2; }
suite=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "$0: a chroot needs root" >&2; exit 1; }
command -v mmdebstrap >/dev/null || { echo "$0: no mmdebstrap (scripts/install-deps.sh test)" >&2; exit 1; }
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
  true)
mirror=${mirror:-http://deb.debian.org/debian}

root=$(mktemp -d /var/tmp/tarvik-root.XXXXXX)
mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
# A mirror of Debian testing may serve a release file past its validity
# date, which apt refuses unless told to accept it; the root keeps the
# option in its own apt setup, for the package tests' roots made inside.
aptopts=()
case $suite in testing | unstable | sid | forky) aptopts=(--aptopt='Acquire::Check-Valid-Until "false"') ;; esac
mmdebstrap --quiet --variant=apt "${aptopts[@]}" --include=git,make,ca-certificates,procps "$suite" \
  "$root" "$mirror" >"$root.log" 2>&1 || { tail -20 "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
# mmdebstrap itself, run inside by the package tests, wants / to be a
# mount point, and the tests want the kernel's and the devices' files.
mount --bind "$root" "$root"
mounts+=("$root")
for m in proc sys dev dev/pts dev/shm; do
  mount --bind "/$m" "$root/$m"
  mounts+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/"
git clone -q "$src" "$root/src"
echo "in a fresh $suite root: $*"
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  ${CI:+CI=$CI} bash -c 'cd /src && "$@"' bash "$@"
