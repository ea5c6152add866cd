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

# An absolute -o and a HOME through a link of the user's own: the closing line names where the
# folder really is, not the way the link went.
mkdir -p "$work/real/home"
ln -sfn real "$work/via"
run -o "$work/via/out"
[ "$status" = 0 ] || fail "-o through a link: status $status: $(cat "$work/err")"
[ "$(closing_line)" = "$(realpath "$work/real/out")/index.html" ] ||
  fail "-o through a link: closing line $(closing_line)"
RUN_HOME="$work/via/home" run
[ "$(closing_line)" = "$(realpath "$work/real/home")/Documents/Экономик/index.html" ] ||
  fail "HOME through a link: closing line $(closing_line)"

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
# An opener that is missing or fails: the work is still done and in place, status 0, and
# standard error holds one line, naming the page (the opener's own words are not let through).
# One that stays (a browser run by the opener itself) is left to run, and nothing is said.
# (qemu's user mode starts a program for its guest in a way that cannot tell it failed.)
opener() {  # opener NAME BODY: a folder NAME with an xdg-open of that body, and the emulator
  mkdir -p "$work/$1"
  [ -n "${EMULATOR:-}" ] && ln -sf "$(command -v "${EMULATOR%% *}")" "$work/$1/"
  [ -n "$2" ] && printf '#!/bin/sh\n%s\n' "$2" >"$work/$1/xdg-open" && chmod +x "$work/$1/xdg-open"
  return 0
}
opener nothing ""                                      # no opener on PATH at all
opener failing 'echo "xdg-open: no method available" >&2; exit 3'  # no browser to start
opener staying "exec $(command -v sleep) 5"            # the browser's own process, kept open
for case in nothing failing staying; do
  start=$(date +%s%N)
  RUN_PATH="$work/$case" run -o "$work/o" --open
  took=$((($(date +%s%N) - start) / 1000000))
  [ "$status" = 0 ] || fail "--open, opener $case: status $status"
  [ -f "$work/o/index.html" ] || fail "--open, opener $case: no page"
  [ "$took" -lt 4000 ] || fail "--open, opener $case: the run waited $took ms for it"
  [ -n "${EMULATOR:-}" ] && continue
  if [ "$case" = staying ]; then
    [ -s "$work/err" ] && fail "--open, opener $case: said $(cat "$work/err")"
  else
    [ "$(wc -l <"$work/err")" = 1 ] && grep -qF "$work/o/index.html" "$work/err" ||
      fail "--open, opener $case: not one line with the page: $(cat "$work/err")"
  fi
done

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
