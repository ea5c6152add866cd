#!/bin/bash
# A whole run under valgrind's memcheck: no invalid access, no use of undefined values, no leak.
set -u
. "$(dirname "$0")/common.sh" "$@"
command -v valgrind >/dev/null || { echo "FAIL: no valgrind"; exit 1; }
make_run_dir "$work/run"
example_figures >"$work/in"
cd "$work/run" && HOME="$work/run/home" valgrind --quiet --error-exitcode=99 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect "$program" <"$work/in" >/dev/null 2>"$work/log"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: status $status under valgrind"
  cat "$work/log"
  exit 1
fi
echo "valgrind run clean"
