#!/usr/bin/env bash
# A root with no network (as under pbuilder or sbuild): a fresh root cannot
# reach Debian's mirror, and the tests that make one are skipped and say
# why, where they would otherwise fail for the machine's fault.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "skipped: a network namespace of its own needs root"; exit 77; }
need unshare mmdebstrap
out=$(unshare --net bash -c "source '$(dirname "$0")/lib.sh'; fresh_root '$pkgdir/root' --variant=apt" 2>&1)
status=$?
printf '%s\n' "$out"
[ $status -eq 77 ] || fail "with no network a fresh root gave status $status, not 77 (skipped)"
grep -q "^skipped: the machine's fault: Debian's mirror cannot be reached" <<<"$out" ||
  fail "the skip does not say the mirror cannot be reached"
echo "ok: skipped, and it says why"
