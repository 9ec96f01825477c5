#!/usr/bin/env bash
# Every C and C++ source in the repository is as clang-format lays it out
# with the project's .clang-format; the unformatted ones are named.
set -u
src=$1
command -v clang-format >/dev/null || { echo "skipped: no clang-format"; exit 77; }
cd "$src" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' '*.c')
else
  files=$(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
[ -n "$files" ] || { echo "FAIL: no sources found in $src"; exit 1; }
bad=()
for f in $files; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'FAIL: not formatted (clang-format -i FILE):\n'
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "ok: $(wc -w <<<"$files") sources formatted"
