#!/bin/bash
# The zip a Windows user downloads: the program, its two files and a README, unpacked anywhere
# and run from another folder (under EMULATOR, wine), gives the same bytes as the reference build.
# Usage: zip_test.sh ZIP REFERENCE-PROGRAM BUILD
set -u
zip="$(realpath "$1")"
reference="$(realpath "$2")"
emulator="${EMULATOR:-}"
unset EMULATOR  # the reference program is this machine's own
. "$(dirname "$0")/common.sh" "$reference" "$(realpath "$3")"

mkdir -p "$work/unpacked" && (cd "$work/unpacked" && unzip -q "$zip") || fail "the zip does not unpack"
top=$(ls "$work/unpacked")
for f in ekonomik.exe 8x8.fnt hd.dat README.txt; do
  [ -f "$work/unpacked/$top/$f" ] || fail "the zip has no $f"
done
grep -q "Документы" "$work/unpacked/$top/README.txt" || fail "the README is not the Russian one"
# The texts end their lines as Windows does, or an older Notepad shows each as one line.
for f in README.txt LICENSE.txt; do
  [ -s "$work/unpacked/$top/$f" ] || fail "the zip has no $f"
  [ "$(grep -c $'\r$' "$work/unpacked/$top/$f")" = "$(wc -l <"$work/unpacked/$top/$f")" ] ||
    fail "$f has lines without CR LF"
  [ "$(tail -c 1 "$work/unpacked/$top/$f" | od -An -tx1)" = " 0a" ] || fail "$f has a last line cut"
done

example_figures >"$work/in"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && $emulator "$work/unpacked/$top/ekonomik.exe" -o "$work/elsewhere/out" \
  <"$work/in" >"$work/out" 2>"$work/err") || fail "the unpacked program failed: $(cat "$work/err")"
make_run_dir "$work/native"
(cd "$work/native" && "$program" -o "$work/native/out" <"$work/in" >/dev/null 2>"$work/native.err") ||
  fail "the reference run failed: $(cat "$work/native.err")"
for f in $outputs; do
  cmp -s "$work/elsewhere/out/$f" "$work/native/out/$f" || fail "the unpacked program's $f differs"
done
finish "the zip unpacks and runs from anywhere with the same bytes"
