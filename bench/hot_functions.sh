#!/bin/bash
# The functions a single run executes, as the linker's symbol ordering file (cmake/hot-functions.txt)
# wants them: one name a line, as the object files spell them. The build lays them out together,
# so that a fresh process maps a few dozen pages of code rather than a window of 16 around each
# function it calls, scattered over the whole program.
#
# Runs BUILD's program under callgrind on the bench's figures and on the figures 1 to 27, each with
# either browser's key, from a file as the bench does, and prints the union of the names, sorted.
# A name that no longer exists is passed over by the linker, so a stale list costs only pages.
# Usage: bench/hot_functions.sh BUILD >cmake/hot-functions.txt
set -eu
build="$(cd "$1" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/8x8.fnt" "$build/hd.dat" "$work/"
mkdir -p "$work/home"
bench_figures=(1000 5 2 2 2 2 2 2 2 2 2 2 2 200 400 50 10000 120 60 0 24 12 0 36 0 48 150)
for key in i o; do
  { echo "$key"; printf '%s\n' "${bench_figures[@]}"; } >"$work/bench-$key"
  { echo "$key"; seq 1 27; } >"$work/counting-$key"
done

names() {
  (cd "$work" && HOME="$work/home" valgrind --tool=callgrind --demangle=no \
    --callgrind-out-file="$work/profile" "$build/ekonomik" "$1" >/dev/null 2>&1)
  # Each name once, where callgrind first gives it its number; a recursive call's "'2" is the same
  # function.
  sed -nE 's/^c?fn=\([0-9]+\) (.*)$/\1/p' "$work/profile" | sed -E "s/'[0-9]+$//"
}

echo "# The functions a single run executes, laid out together by the linker: made by"
echo "# bench/hot_functions.sh from a Release build; see bench/README.md."
for figures in bench-i bench-o counting-i counting-o; do names "$figures"; done |
  grep -vE '^\(|^0x' | LC_ALL=C sort -u
