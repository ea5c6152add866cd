#!/bin/bash
# The page and the four pictures of fixed figure sets against their SHA-256 sums, taken once from
# the x87 build: the same bytes on every processor and system. Each row of golden.tsv: a name, the
# browser key and 27 figures, then the sums of index.html, spol.bmp, pv.bmp, vr.bmp and rp.bmp.
# With --print instead of a check, prints the rows for the cases of golden_cases.tsv.
# Usage: golden_test.sh PROGRAM BUILD [--print]
set -u
. "$(dirname "$0")/common.sh" "$(realpath "$1")" "$(realpath "$2")"
here="$(dirname "$0")"
outputs="index.html spol.bmp pv.bmp vr.bmp rp.bmp"

sums_of() {  # sums_of FIGURES...: runs the program on them, prints the five sums tab-separated
  make_run_dir "$work/run"
  mkdir -p "$work/run/home/Documents"
  printf '%s\n' "$@" >"$work/in"
  # The folder named, for a system whose documents folder is not under HOME (Windows).
  (cd "$work/run" && HOME="$work/run/home" "$program" -o "$work/run/home/Documents/Экономик" \
    <"$work/in" >/dev/null 2>"$work/err") ||
    { echo "status $? $(cat "$work/err")"; return; }
  local dir="$work/run/home/Documents/Экономик" f sums=()
  for f in $outputs; do sums+=("$(sha256sum <"$dir/$f" | cut -c1-64)"); done
  (IFS=$'\t'; echo "${sums[*]}")
}

if [ "${3:-}" = --print ]; then
  while IFS=$'\t' read -r name figures; do
    # shellcheck disable=SC2086
    printf '%s\t%s\t%s\n' "$name" "$figures" "$(sums_of $figures)"
  done <"$here/golden_cases.tsv"
  exit 0
fi

while IFS=$'\t' read -r name figures expected; do
  # shellcheck disable=SC2086
  got=$(sums_of $figures)
  case "$got" in status*) fail "$name: $got"; continue ;; esac
  [ "$got" = "$expected" ] || fail "$name: the outputs differ from the x87 build's ($got)"
done <"$here/golden.tsv"
finish "every golden output as the x87 build made it"
