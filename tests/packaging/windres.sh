#!/usr/bin/env bash
# The Windows resource script compiles, with its version block and icon.
set -u
rc=$1
windres=i686-w64-mingw32-windres
command -v "$windres" >/dev/null || { echo "skipped: no $windres"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The host's C preprocessor stands in for the cross compiler's, which is
# all windres runs it for.
"$windres" --preprocessor=cpp --input-format=rc --output-format=coff -c 65001 \
  -i "$rc" -o "$out/tarvik.res.o" ||
  { echo "FAIL: $windres did not compile $rc"; exit 1; }
# The compiled resource holds the version strings, in UTF-16.
"$windres" --input-format=coff --output-format=rc -i "$out/tarvik.res.o" -o "$out/back.rc" ||
  { echo "FAIL: cannot read the compiled resource back"; exit 1; }
# FileDescription in Japanese begins コンピュータ: U+30B3 U+30F3 U+30D4.
for s in 'ProductName' 'InternalName' 'FileVersion' 'ProductVersion' '"1.00"' '0x411, 1200' \
         'ICON' 'FileDescription", L"\\x30b3\\x30f3\\x30d4'; do
  grep -qi -- "$s" "$out/back.rc" || { echo "FAIL: compiled resource lacks $s"; cat "$out/back.rc"; exit 1; }
done
echo "ok: resource compiled with version info and icon"
