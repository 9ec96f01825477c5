# Shared by the package tests: a temporary folder, which the trap removes,
# and fresh roots of this machine's Debian.
set -u
pkgdir=$(mktemp -d)
trap 'rm -rf "$pkgdir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A tool that is not installed skips the test (CTest's SKIP_RETURN_CODE).
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
}

# need_deb FILE: the package its fixture built; where that was skipped (no
# dpkg-buildpackage or debhelper), this is skipped too.
need_deb() {
  [ -f "$1" ] || { echo "skipped: no package was built (deb_package_builds was skipped)"; exit 77; }
}

# The Debian this machine runs (bookworm, trixie...): a fresh root is made
# of the same one, so that what is tested there is what was built here.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "/etc/os-release names no Debian release"
# A fresh root's apt trusts a release file as this machine's does: a mirror
# of Debian testing may serve one past its validity date, which a root of
# testing is told to accept (Acquire::Check-Valid-Until); another machine's
# apt refuses it, and so do its fresh roots.
aptopts=()
if apt-config dump 2>/dev/null | grep -q '^Acquire::Check-Valid-Until "false";'; then
  aptopts=(--aptopt='Acquire::Check-Valid-Until "false"')
fi

# fresh_root ROOT [mmdebstrap options...]: a fresh root of this machine's
# Debian from its own mirror. A mirror that cannot be reached (no network,
# as under a package builder, or a mirror down) is the machine's, not the
# package's: the test is skipped and says so.
unreachable='Temporary failure resolving|Could not resolve|Could not connect|Network is unreachable|Connection timed out|No route to host|Connection refused|Failed to fetch'
fresh_root() {
  local root=$1
  shift
  local sources=/etc/apt/sources.list.d/debian.sources
  [ -f "$sources" ] || sources=/etc/apt/sources.list
  mmdebstrap "${aptopts[@]}" "$@" "$codename" "$root" "$sources" \
    >"$pkgdir/mmdebstrap.log" 2>&1 && return 0
  if grep -Eq "$unreachable" "$pkgdir/mmdebstrap.log"; then
    echo "skipped: the machine's fault: Debian's mirror cannot be reached for a fresh root:"
    grep -Em3 "$unreachable" "$pkgdir/mmdebstrap.log"
    exit 77
  fi
  tail -20 "$pkgdir/mmdebstrap.log"
  fail "mmdebstrap"
}

# in_root ROOT COMMAND...: runs a command in the root, with nothing of this
# machine's environment.
in_root() {
  local root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# in_fresh_root ROOT LOG COMMAND...: runs apt (or another command that
# fetches) in the root, with the same verdict on an unreachable mirror.
in_fresh_root() {
  local root=$1 log=$2
  shift 2
  in_root "$root" "$@" >>"$log" 2>&1 && return 0
  if grep -Eq "$unreachable" "$log"; then
    echo "skipped: the machine's fault: Debian's mirror cannot be reached from the fresh root:"
    grep -Em3 "$unreachable" "$log"
    exit 77
  fi
  return 1
}
