#!/bin/bash
# The page and the four pictures of fixed figure sets against their SHA-256 sums, taken once from
# the x87 build: the same bytes on every processor and system. Each row of golden.tsv: a name, the
# browser key and 27 figures, then the sums of index.html, spol.bmp, pv.bmp, vr.bmp and rp.bmp.
# The outputs themselves are kept beside the sums in golden/NAME/ (the page as UTF-8 text, the
# pictures as they are), checked against the sums on every run, so that a difference is told as
# the first differing line of the page or the first differing pixel of a picture.
# With --print instead of a check, prints the rows for the cases of golden_cases.tsv; with --keep,
# writes golden/ from this build, refusing unless every output matches its sum. A new case: its
# figures in golden_cases.tsv, its --print row into golden.tsv, then --keep.
# Usage: golden_test.sh PROGRAM BUILD [--print | --keep]
set -u
. "$(dirname "$0")/common.sh" "$(realpath "$1")" "$(realpath "$2")"
here="$(dirname "$0")"
kept="$here/golden"
describe="$here/golden_diff.py"
outputs="index.html spol.bmp pv.bmp vr.bmp rp.bmp"
# Where the program writes: a documents folder with a Cyrillic name, as a user's is.
out="$work/run/home/Documents/Экономик"

run_case() {  # run_case FIGURES...: runs the program on them into $out, or says why it failed
  make_run_dir "$work/run"
  mkdir -p "$work/run/home/Documents"
  printf '%s\n' "$@" >"$work/in"
  # The folder named, for a system whose documents folder is not under HOME (Windows).
  (cd "$work/run" && HOME="$work/run/home" "$program" -o "$out" \
    <"$work/in" >/dev/null 2>"$work/err") ||
    { echo "status $? $(cat "$work/err")"; return 1; }
}

sum_of() {  # sum_of FILE
  if [ -f "$1" ]; then sha256sum <"$1" | cut -c1-64; else echo missing; fi
}

declare -A want
read_sums() {  # read_sums SUMS...: the sums of a row of golden.tsv into want[OUTPUT]
  local f
  for f in $outputs; do
    want[$f]="${1:-}"
    shift
  done
}

kept_name() {  # kept_name OUTPUT: its file in golden/NAME/
  case "$1" in *.html) echo "$1.txt" ;; *) echo "$1" ;; esac
}

# unkeep NAME DIR: the kept outputs of case NAME into DIR as the program writes them.
unkeep() {
  local f
  rm -rf "$2" && mkdir -p "$2"
  for f in $outputs; do
    case "$f" in
      *.html) iconv -f UTF-8 -t CP1251 "$kept/$1/$(kept_name "$f")" >"$2/$f" 2>/dev/null ||
        rm -f "$2/$f" ;;
      *) cp "$kept/$1/$f" "$2/" 2>/dev/null ;;
    esac
  done
}

# check_kept NAME: unkeeps case NAME into $work/kept and fails for each file not matching its sum
# in want; the outputs that match, which a difference can be told against, in $told.
check_kept() {
  local f got
  told=""
  [ -d "$kept/$1" ] || { fail "$1: nothing kept in golden/$1/: make it with --keep"; return; }
  unkeep "$1" "$work/kept"
  for f in $outputs; do
    got=$(sum_of "$work/kept/$f")
    if [ "$got" = "${want[$f]}" ]; then
      told="$told $f"
    elif [ "$got" = missing ]; then
      fail "$1: golden/$1/$(kept_name "$f") is missing or unreadable: remake it with --keep"
    else
      fail "$1: golden/$1/$(kept_name "$f") does not match its sum in golden.tsv ($got):" \
        "remake golden/ with --keep from a build that passes"
    fi
  done
}

tell() {  # tell OUTPUT EXPECTED OBSERVED: where an output differs from the kept one
  case "$1" in
    *.html) python3 "$describe" page "$2" "$3" ;;
    *) python3 "$describe" picture "$2" "$3" ;;
  esac
}

check_case() {  # check_case NAME FIGURES...: the outputs against want, each difference told
  local name="$1" f got
  shift
  check_kept "$name"
  run_case "$@" >"$work/status" || { fail "$name: $(cat "$work/status")"; return; }
  for f in $outputs; do
    got=$(sum_of "$out/$f")
    if [ "$got" = "${want[$f]}" ]; then
      continue
    elif [ "$got" = missing ]; then
      fail "$name: no $f written"
    elif [[ " $told " = *" $f "* ]]; then
      fail "$name: $f differs from the x87 build's $(tell "$f" "$work/kept/$f" "$out/$f")"
    else
      fail "$name: $f differs from the x87 build's ($got)"
    fi
  done
}

keep_case() {  # keep_case NAME FIGURES...: the outputs into $work/keep/NAME if they match want
  local name="$1" f differing=""
  shift
  run_case "$@" >"$work/status" || { fail "$name: $(cat "$work/status")"; return; }
  for f in $outputs; do
    [ "$(sum_of "$out/$f")" = "${want[$f]}" ] || differing="$differing $f"
  done
  [ -z "$differing" ] || { fail "$name:$differing not as the x87 build made them (a check tells where)"; return; }
  mkdir -p "$work/keep/$name"
  for f in $outputs; do
    case "$f" in
      *.html) iconv -f CP1251 -t UTF-8 "$out/$f" >"$work/keep/$name/$(kept_name "$f")" ;;
      *) cp "$out/$f" "$work/keep/$name/" ;;
    esac
  done
}

flip() {  # flip FILE OFFSET MASK: the byte at OFFSET exclusive-or MASK
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1")
  # shellcheck disable=SC2059
  printf "\\$(printf %03o $((byte ^ $3)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The telling itself: a byte changed in a copy of a kept page and picture must be told where it
# is, counted as the charts count (a picture's rows run bottom up in the file).
check_telling() {  # check_telling NAME
  local told line
  unkeep "$1" "$work/kept"
  if [ -f "$work/kept/index.html" ]; then
    cp "$work/kept/index.html" "$work/page"
    flip "$work/page" $(($(head -n 39 "$work/page" | wc -c) + 2)) 1
    told=$(tell index.html "$work/kept/index.html" "$work/page")
    line=$(sed -n 40p "$kept/$1/index.html.txt" | tr -d '\r')
    [[ "$told" = "at line 40, column 3"$'\n'"  expected: $line"$'\n'* ]] ||
      fail "a change at line 40, column 3 of the page told as: $told"
  fi
  if [ -f "$work/kept/spol.bmp" ]; then
    cp "$work/kept/spol.bmp" "$work/picture"
    # x 5, y 290: 62 bytes of header, then rows of 88 bytes, bit 7 the leftmost pixel of a byte.
    flip "$work/picture" $((62 + 290 * 88)) $((1 << 2))
    told=$(tell spol.bmp "$work/kept/spol.bmp" "$work/picture")
    [[ "$told" = "in 1 pixel, the first (bottom row up, left to right) at x 5, y 290:"* ]] ||
      fail "a change at x 5, y 290 of a picture told as: $told"
  fi
}

case "${3:-}" in
  --print)
    while IFS=$'\t' read -r name figures; do
      # shellcheck disable=SC2086
      if run_case $figures >"$work/status"; then
        sums=()
        for f in $outputs; do sums+=("$(sum_of "$out/$f")"); done
        printf '%s\t%s' "$name" "$figures"
        printf '\t%s' "${sums[@]}"
        printf '\n'
      else
        printf '%s\t%s\t%s\n' "$name" "$figures" "$(cat "$work/status")"
      fi
    done <"$here/golden_cases.tsv"
    exit 0
    ;;
  --keep)
    while IFS=$'\t' read -r name figures expected; do
      # shellcheck disable=SC2086
      read_sums $expected && keep_case "$name" $figures
    done <"$here/golden.tsv"
    [ "$failures" -eq 0 ] ||
      { echo "nothing kept: this build does not make the golden outputs"; exit 1; }
    mkdir -p "$kept"
    # Cases gone from golden.tsv go from golden/ too.
    for dir in "$kept"/*/; do
      [ -d "$dir" ] && { [ -d "$work/keep/$(basename "$dir")" ] || rm -rf "$dir"; }
    done
    while IFS=$'\t' read -r name figures expected; do
      rm -rf "${kept:?}/$name" && cp -r "$work/keep/$name" "$kept/"
      # shellcheck disable=SC2086
      read_sums $expected && check_kept "$name"  # the page's text must turn back into its bytes
    done <"$here/golden.tsv"
    finish "golden/ kept from this build"
    ;;
  "") ;;
  *) echo "golden_test.sh: no option '$3' (--print, --keep)" >&2; exit 64 ;;
esac

while IFS=$'\t' read -r name figures expected; do
  # shellcheck disable=SC2086
  read_sums $expected && check_case "$name" $figures
done <"$here/golden.tsv"
check_telling "$(head -n 1 "$here/golden.tsv" | cut -f1)"
finish "every golden output as the x87 build made it"
