#!/bin/bash
# The command line as users of other programs expect it: -oDIR and --output=DIR, "--" before a
# file whose name starts with "-", --open through the desktop's opener, an unknown option told in
# two short lines; and the closing line an absolute path without "." or ".." parts.
set -u
. "$(dirname "$0")/common.sh" "$@"
example_figures >"$work/figures"
out="$work/out"

run() {  # run ARGS...: a run in a fresh folder from the example's figures; the status in $status
  make_run_dir "$work/run"
  (cd "$work/run" && HOME="${RUN_HOME:-$work/run/home}" PATH="${RUN_PATH:-$PATH}" "$program" "$@" \
    <"$work/figures" >"$out" 2>"$work/err")
  status=$?
}
closing_line() { tail -n 1 "$out"; }

# Every way of naming the output folder writes there, and the closing line names the page there.
for form in "-o OUT" "-oOUT" "--output OUT" "--output=OUT"; do
  rm -rf "$work/o"
  # shellcheck disable=SC2086
  run ${form//OUT/$work/o}
  [ "$status" = 0 ] || fail "$form: status $status: $(cat "$work/err")"
  [ -f "$work/o/index.html" ] || fail "$form: no page in the folder named"
  [ "$(closing_line)" = "$work/o/index.html" ] || fail "$form: closing line $(closing_line)"
done

# After "--" a name with a leading "-" is the figures file, not an option.
cp "$work/figures" "$work/-figures.txt"
make_run_dir "$work/run"
(cd "$work/run" && HOME="$work/run/home" "$program" -o "$work/dash" -- "$work/-figures.txt" \
  </dev/null >/dev/null 2>"$work/err") || fail "-- FILE: status $?: $(cat "$work/err")"
[ -f "$work/dash/index.html" ] || fail "-- FILE: the file was not read"

# A relative -o with "." and "..", and a relative HOME: the closing line is still absolute and
# plain.
make_run_dir "$work/run"
mkdir -p "$work/run/sub" "$work/run/x/y"
(cd "$work/run/sub" && cp ../8x8.fnt ../hd.dat . && HOME=../home "$program" -o ../x/./y/../z \
  <"$work/figures" >"$out" 2>"$work/err") || fail "relative -o: status $?: $(cat "$work/err")"
[ "$(closing_line)" = "$(realpath "$work/run/x/z")/index.html" ] ||
  fail "relative -o: closing line $(closing_line)"
(cd "$work/run/sub" && HOME=../home "$program" <"$work/figures" >"$out" 2>"$work/err") ||
  fail "relative HOME: status $?: $(cat "$work/err")"
[ "$(closing_line)" = "$(realpath "$work/run/home/Documents/Экономик")/index.html" ] ||
  fail "relative HOME: closing line $(closing_line)"

# --open: the desktop's opener (the first xdg-open on PATH) is given the page, and only it.
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<FAKE
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
FAKE
chmod +x "$work/fake/xdg-open"
RUN_PATH="$work/fake:$PATH" run -o "$work/o" --open
[ "$status" = 0 ] || fail "--open: status $status"
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$(printf '1\n%s' "$work/o/index.html")" ] ||
  fail "--open: the opener was asked for: $(cat "$work/opened" 2>/dev/null)"
# Without an opener the work is still done and in place: status 0 and a line saying so. (A PATH
# with nothing on it but the emulator, when there is one.)
mkdir -p "$work/nothing"
[ -n "${EMULATOR:-}" ] && ln -s "$(command -v "${EMULATOR%% *}")" "$work/nothing/"
RUN_PATH="$work/nothing" run -o "$work/o" --open
[ "$status" = 0 ] || fail "--open without an opener: status $status"
# (qemu's user mode starts a program for its guest in a way that cannot tell it failed.)
if [ -z "${EMULATOR:-}" ]; then
  grep -q "не удалось открыть страницу" "$work/err" || fail "--open without an opener: nothing said"
fi

# An unknown option: two short lines on standard error, nothing else, status 64.
run --frobnicate
[ "$status" = 64 ] || fail "unknown option: status $status"
[ "$(cat "$work/err")" = "$(printf 'ekonomik: неизвестный параметр --frobnicate\nПодробнее: ekonomik --help')" ] ||
  fail "unknown option: $(cat "$work/err")"
[ -s "$out" ] && fail "unknown option: something on standard output"
[ -e "$work/run/home/Documents" ] && fail "unknown option: a folder was made"

# An argument the program would drop without a word is a usage error: a second --batch (the
# first file's sets never run), anything beside --version or --batch-template. Nothing is run,
# printed or made.
for args in "--batch a.csv --batch b.csv" "--version x" "--batch-template x" "-o DIR --version" \
  "-o DIR --batch-template"; do
  rm -rf "$work/u"
  # shellcheck disable=SC2086
  run ${args//DIR/$work/u}
  [ "$status" = 64 ] || fail "$args: status $status"
  [ -s "$out" ] && fail "$args: something on standard output: $(head -c 200 "$out")"
  grep -q "^Подробнее: ekonomik --help" "$work/err" || fail "$args: no usage error: $(cat "$work/err")"
  [ -e "$work/u" ] || [ -e "$work/run/home/Documents" ] && fail "$args: a folder was made"
done

# -h is --help.
"$program" -h >"$work/h" && "$program" --help >"$work/help" && cmp -s "$work/h" "$work/help" ||
  fail "-h is not --help"
finish "every form of the command line as users expect it"
