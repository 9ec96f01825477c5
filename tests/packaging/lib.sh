# Shared by the package tests: builds the .deb of a build tree into a
# temporary folder, which the trap removes.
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

# build_deb BUILD FILE: builds the package FILE (its name as the build
# gives it) and sets deb to its path.
build_deb() {
  (cd "$1" && cpack -G DEB -B "$pkgdir" >"$pkgdir/cpack.log" 2>&1) ||
    { cat "$pkgdir/cpack.log"; fail "cpack"; }
  deb="$pkgdir/$2"
  [ -f "$deb" ] || { ls "$pkgdir"; fail "no $deb"; }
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
