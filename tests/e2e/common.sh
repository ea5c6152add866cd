# Shared by the end-to-end tests, sourced as: . "$(dirname "$0")/common.sh" PROGRAM BUILD
program="$1"
build="$2"
# The program's own texts, written by the build from where the program keeps them
# (tests/program_texts.cc): the output set's names, and the farewell line.
if [ ! -s "$build/outputs.txt" ] || [ ! -s "$build/farewell.txt" ]; then
  echo "FAIL: $build has no outputs.txt and farewell.txt (made by the build's program_texts)"
  exit 1
fi
outputs=$(tr '\n' ' ' <"$build/outputs.txt")
farewell=$(cat "$build/farewell.txt")
export LC_ALL=C.UTF-8
failures=0
work=$(mktemp -d)
on_exit=":"  # a test adds its own clean-up here
trap 'eval "$on_exit"; rm -rf "$work"' EXIT

# The program runs from a folder of its own, so that only the resource files a test gives it are
# found (it looks beside itself too).
mkdir "$work/bin"
cp "$program" "$work/bin/"
program="$work/bin/$(basename "$program")"

# A program of another processor or system runs through its emulator (qemu, wine): a wrapper
# in its place lets every test run it as it runs the native one.
if [ -n "${EMULATOR:-}" ]; then
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$EMULATOR" "$program" >"$work/bin/run"
  chmod +x "$work/bin/run"
  native_program="$program"
  program="$work/bin/run"
fi

fail() {
  failures=$((failures + 1))
  [ "$failures" -le 20 ] && echo "FAIL: $*"
  return 0
}
. "$(dirname "$0")/skips.sh"

# A fresh working directory with both resource files and an empty HOME of its own in "home".
make_run_dir() {
  rm -rf "$1" && mkdir -p "$1/home"
  cp "$build/8x8.fnt" "$build/hd.dat" "$1/"
}

# The browser answer "i", then the 27 figures of the formula report's example.
example_figures() {
  printf '%s\n' i 1000 5 2 2 2 2 2 2 2 2 2 2 2 200 400 50 10000 120 60 0 24 12 0 36 0 48 150
}

# Ends the test: the message when nothing failed; the status 1 when something did, else the
# skip's when a part was skipped.
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1"
  [ "$skipped" -eq 0 ] || exit "$skipped_status"
  exit 0
}
