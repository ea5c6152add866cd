#!/bin/bash
# A whole run under valgrind's memcheck: no invalid access, no use of undefined values, no leak.
set -u
program="$1"
build="$2"
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v valgrind >/dev/null || { echo "FAIL: no valgrind"; exit 1; }
mkdir -p "$work/run/home"
cp "$build/8x8.fnt" "$build/hd.dat" "$work/run/"
{ echo i; echo 1000; echo 5; for _ in $(seq 11); do echo 2; done
  printf '%s\n' 200 400 50 10000 120 60 0 24 12 0 36 0 48 150; } >"$work/in"
cd "$work/run" && HOME="$work/run/home" valgrind --quiet --error-exitcode=99 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect "$program" <"$work/in" >/dev/null 2>"$work/log"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: status $status under valgrind"
  cat "$work/log"
  exit 1
fi
echo "valgrind run clean"
