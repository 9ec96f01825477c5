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

# build_deb BUILD: sets deb to the package's path.
build_deb() {
  (cd "$1" && cpack -G DEB -B "$pkgdir" >"$pkgdir/cpack.log" 2>&1) ||
    { cat "$pkgdir/cpack.log"; fail "cpack"; }
  deb="$pkgdir/tarvik_1.00_amd64.deb"
  [ -f "$deb" ] || { ls "$pkgdir"; fail "no $deb"; }
}
