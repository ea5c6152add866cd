#!/bin/bash
# The questions at the command line: a sweep, a sensitivity ranking and a seek give the year's
# results of single runs with the same figures, a comparison the differences of two single runs'
# indicators.csv values (whatif_oracle.py checks each against single runs); a sweep across an
# overflow keeps its other rows; seeks that reach nothing end with their line and status 1; the
# usage errors are two lines and status 64, with nothing written.
set -u
. "$(dirname "$0")/common.sh" "$@"
here="$(dirname "$0")"
run="$work/run"
make_run_dir "$run"
example_figures >"$run/example.txt"
ek() { (cd "$run" && HOME="$run/home" "$program" "$@"); }

# The last calculation, the starting set by default.
ek -o "$run" example.txt >/dev/null 2>"$work/err" || fail "single run: $(cat "$work/err")"

question() {  # question NAME ARGS...: a question into the run folder, its CSV kept as NAME.csv
  local name="$1"
  shift
  ek -o "$run" "$@" >"$work/line" 2>"$work/err"
  status=$?
  [ "$status" = 0 ] || fail "$*: status $status: $(cat "$work/err")"
  local page
  page=$(cat "$work/line")
  [ -f "$page" ] || fail "$*: the line names no page: $page"
  grep -q "<svg" "$page" || fail "$*: no chart in $page"
  [ "${page%.html}.csv" = "$run/$name.csv" ] || cp "${page%.html}.csv" "$run/$name.csv"
}

question sweep_wages --sweep wages 0 4000 9
question sweep_waste --sweep waste 0,5 12,5 6
# The last value overflows (205 at the surcharge of the raw materials), the others are calculated.
question sweep_overflow --sweep raw 0 1.2e38 3 example.txt
question sensitivity --sensitivity 10
head -c 3 "$run/sensitivity.csv" | cmp -s - <(printf '\357\273\277') ||
  fail "sensitivity.csv: no byte-order mark"

# B: the example with more raw materials and other waste in May.
mkdir -p "$run/a" "$run/b"
sed -e '2s/^1000$/1250/' -e '6s/^2$/7,5/' "$run/example.txt" | tr , . >"$run/b.txt"
ek -o "$run/a" example.txt >/dev/null && ek -o "$run/b" b.txt >/dev/null || fail "A or B: a run failed"
question compare --compare example.txt b.txt

seek() {  # seek EXPECTED-STATUS OUTPUT ARGS...
  local expected="$1" output="$2"
  shift 2
  local before
  : >"$run/$output"
  before=$(ls -A "$run")
  ek -o "$run" "$@" >"$run/$output" 2>"$work/err"
  status=$?
  [ "$status" = "$expected" ] || fail "--seek $*: status $status: $(cat "$run/$output" "$work/err")"
  [ "$(wc -l <"$run/$output")" = 1 ] || fail "--seek $*: not one line: $(cat "$run/$output")"
  [ "$(ls -A "$run")" = "$before" ] || fail "--seek $*: wrote a file"
}
seek 0 seek_wages.txt --seek profitability=1,1 --by wages
seek 0 seek_waste.txt --seek fullcost=70000 --by waste 0 100
# Profit does not depend on the raw materials; no wage bill makes this profitability.
seek 1 seek_flat.txt --seek netprofit=25 --by raw
grep -q "не зависит от raw" "$run/seek_flat.txt" || fail "seek by raw: $(cat "$run/seek_flat.txt")"
seek 1 seek_none.txt --seek profitability=99 --by wages 0 100
grep -q "ближе всего profitability = " "$run/seek_none.txt" ||
  fail "seek out of range: $(cat "$run/seek_none.txt")"

python3 "$here/whatif_oracle.py" "$program" "$run" || failures=$((failures + $?))

# Usage errors: the reason and the hint, status 64, nothing on standard output, nothing made or
# changed in the output folder (nor the folder itself made).
mkdir -p "$run/kept"
cp "$run/figures.txt" "$run/kept/"
while IFS='|' read -r why args; do
  [ -z "$why" ] && continue
  rm -rf "$run/new"
  # shellcheck disable=SC2086
  args=${args//NEWDIR/$run/new}
  ek ${args//DIR/$run/kept} >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 64 ] || fail "$why: status $status"
  [ -s "$work/out" ] && fail "$why: standard output: $(head -c 200 "$work/out")"
  [ "$(wc -l <"$work/err")" = 2 ] && [ "$(tail -n 1 "$work/err")" = "Подробнее: ekonomik --help" ] ||
    fail "$why: $(cat "$work/err")"
  [ "$(ls -A "$run/kept")" = "figures.txt" ] || fail "$why: wrote into the folder"
  [ -e "$run/new" ] && fail "$why: made a folder"
done <<'CASES'
an unknown key|-o DIR --sweep rawx 0 10
a key in another case|-o DIR --sweep RAW 0 10
no range|-o DIR --sweep raw 0
a range the wrong way|-o DIR --sweep raw 10 0
an empty range|-o DIR --sweep raw 5 5
steps 0|-o DIR --sweep raw 0 10 0
steps 1|-o DIR --sweep raw 0 10 1
steps 10^7|-o DIR --sweep raw 0 10 10000000
steps not whole|-o DIR --sweep raw 0 10 2,5
text for FROM|-o DIR --sweep raw abc 10
text for TO|-o DIR --sweep raw 0 ten
a number too large for a figure|-o DIR --sweep raw 0 1e39
a percent of 0|-o DIR --sensitivity 0
a percent past 100|-o DIR --sensitivity 150
an unknown result|-o DIR --seek profit=25 --by wages
text for the target|-o DIR --seek profitability=much --by wages
a seek without --by|-o DIR --seek profitability=25
--by without --seek|-o DIR --by wages
a seek's range of text|-o DIR --seek profitability=25 --by wages 0 lots
one file for --compare|-o DIR --compare a.txt
a third file for --compare|-o DIR --compare a.txt b.txt c.txt
two questions|-o DIR --sensitivity --sweep raw 0 10
a question in a batch|-o DIR --batch v.csv --sensitivity
--open with a question|-o DIR --open --sensitivity
a question into a new folder, badly|-o NEWDIR --sweep raw 0
CASES
finish "sweeps, sensitivity, seeks and a comparison agree with single runs; bad questions refused"
