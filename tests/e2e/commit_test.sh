#!/bin/bash
# kill -9 at random instants of runs on two alternating figure sets, each followed by a start of
# the program (which ends at once, its input empty): after every start the output folder holds one
# whole set, the page, pictures, figures.txt and indicators.csv of one run, the files of the user's
# beside it unchanged, the lock file, and nothing else. Usage: commit_test.sh PROGRAM BUILD [KILLS]
set -u
. "$(dirname "$0")/common.sh" "$@"
kills="${3:-300}"

case "${EMULATOR:-}" in
  *wine*) skip "kill -9 of a program under wine kills wine, not the program"; finish "skipped" ;;
esac

run_dir="$work/run"
out_dir="$run_dir/home/Documents/Экономик"
{ printf 'i\n'; seq 27; } >"$work/in.a"
{ printf 'o\n'; seq 2 28; } >"$work/in.b"
make_run_dir "$run_dir"

program_run() { (cd "$run_dir" && HOME="$run_dir/home" exec "$program" "$@"); }
set_of() { (cd "$out_dir" && cat $outputs 2>/dev/null | sha256sum | cut -c1-64); }

# Each set as a run alone makes it.
for s in a b; do
  program_run <"$work/in.$s" >/dev/null 2>&1 || fail "the run of set $s failed"
  declare "sum_$s=$(set_of)"
done
[ "$sum_a" != "$sum_b" ] || fail "the two figure sets make the same files"

# The user's files: one beside the set, one named as a temporary of the program's would be, and
# one outside the folder.
echo "the user's notes" >"$out_dir/notes.txt"
echo "not the program's" >"$out_dir/.index.html.1.0.tmp"
echo "elsewhere" >"$run_dir/home/elsewhere.txt"
theirs=$( (cd "$run_dir/home" && sha256sum Documents/Экономик/notes.txt \
  Documents/Экономик/.index.html.1.0.tmp elsewhere.txt) )
# The lock file stays, and nothing of the program's else.
expected_names=$(printf '%s\n' $outputs notes.txt .index.html.1.0.tmp .ekonomik.lock | sort | tr '\n' ' ')

# How long a run takes here, so that the kills fall anywhere within one (a little less: the
# sleep before each kill takes its own time to start).
start=$(date +%s%N)
for _ in 1 2 3 4 5; do program_run <"$work/in.a" >/dev/null 2>&1; done
span_us=$((($(date +%s%N) - start) / 5000 * 7 / 10))

whole=0 torn=0 finished=0 newer=0
for i in $(seq "$kills"); do
  [ $((i % 2)) = 0 ] && s=a || s=b
  # One process, so that the kill meets the program itself.
  (cd "$run_dir" && HOME="$run_dir/home" exec "$program" <"$work/in.$s" >/dev/null 2>&1) &
  pid=$!
  sleep "$(printf '0.%06d' $(((RANDOM * 32768 + RANDOM) % span_us)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ $? = 0 ] && finished=$((finished + 1))
  # What the kill left, for the count below.
  if [ -e "$out_dir/.ekonomik-commit" ]; then
    tail -n 1 "$out_dir/.ekonomik-commit" | grep -q '^end [0-9]*\( [0-9]*:[0-9a-f]\{16\}\)*$' && whole=$((whole + 1)) || torn=$((torn + 1))
  fi

  program_run </dev/null >/dev/null 2>"$work/err"
  status=$?
  [ "$status" = 100 ] || { fail "kill $i: the next start ended with $status: $(head -n 1 "$work/err")"; continue; }
  names=$(ls -A "$out_dir" | sort | tr '\n' ' ')
  [ "$names" = "$expected_names" ] || fail "kill $i: the folder holds $names"
  now=$(set_of)
  [ "$now" = "$sum_a" ] || [ "$now" = "$sum_b" ] || fail "kill $i: not one run's set"
  [ "$now" = "$(eval echo "\$sum_$s")" ] && newer=$((newer + 1))
  [ "$( (cd "$run_dir/home" && sha256sum Documents/Экономик/notes.txt \
    Documents/Экономик/.index.html.1.0.tmp elsewhere.txt))" = "$theirs" ] ||
    fail "kill $i: a file of the user's changed"
done

echo "$kills kills within ${span_us} us of the start: $whole in the middle of a commit (its record" \
  "whole), $torn while the set was written, $finished after the run had ended;" \
  "the killed run's set stood $newer times"
# Kills that never met a whole record would have tested nothing of the commit.
[ "$whole" -gt 0 ] || fail "no kill came during a commit"

# Every rename failing from the commit's second on, the undo's too: the line says that the new
# set is put in place at the next start, and so it is. (strace needs ptrace.)
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
  program_run <"$work/in.a" >/dev/null 2>&1 || fail "good run"
  renames=rename,renameat,renameat2
  (cd "$run_dir" && HOME="$run_dir/home" exec strace -f -o /dev/null -e "trace=$renames" \
    -e "inject=$renames:error=EACCES:when=3+" "$program" <"$work/in.b" >/dev/null 2>"$work/err")
  status=$?
  [ "$status" = 5 ] || fail "renames failing: status $status"
  grep -q '^Runtime error 5 at replace ".*" (the new files are put in place at the next start)\.$' \
    "$work/err" || fail "renames failing: $(head -n 1 "$work/err")"
  program_run </dev/null >/dev/null 2>&1
  [ "$(set_of)" = "$sum_b" ] || fail "renames failing: the next start did not put the new set in place"
  [ "$(ls -A "$out_dir" | sort | tr '\n' ' ')" = "$expected_names" ] ||
    fail "renames failing: the next start left $(ls -A "$out_dir" | tr '\n' ' ')"

  # A SIGTERM that comes during the commit waits for it; the commit ends with the new set in place,
  # so the run says where it is, as its last line, before it ends of the signal. The first
  # renameat names the report; the commit's renames come after it, or are exchanges (renameat2)
  # where the file system has them. strace counts each call apart: the signal comes at the first,
  # a middle and the last of the commit's, as a good run makes them.
  program_run <"$work/in.a" >/dev/null 2>&1 || fail "good run"
  (cd "$run_dir" && HOME="$run_dir/home" strace -f -o "$work/renames" -e "trace=$renames" \
    "$program" <"$work/in.b" >/dev/null 2>&1) || fail "good run"
  program_run <"$work/in.a" >/dev/null 2>&1 || fail "good run"
  for call in renameat renameat2; do
    made=$(grep -c "^[0-9]* *$call(" "$work/renames")
    first=1 && [ "$call" = renameat ] && first=2
    [ "$made" -ge "$first" ] || continue
    for when in $(printf '%s\n' "$first" $(((first + made) / 2)) "$made" | sort -un); do
      (cd "$run_dir" && HOME="$run_dir/home" exec strace -o /dev/null -e "trace=$call" \
        -e "inject=$call:signal=TERM:when=$when" "$program" <"$work/in.b" >"$work/out" 2>"$work/err")
      status=$?
      [ "$status" = 143 ] || fail "SIGTERM at $call $when: status $status"
      [ "$(set_of)" = "$sum_b" ] || fail "SIGTERM at $call $when: the new set is not in place"
      [ "$(tail -n 1 "$work/out")" = "$(realpath "$out_dir")/index.html" ] ||
        fail "SIGTERM at $call $when: the last line is '$(tail -n 1 "$work/out")', not the page's path"
      [ -e "$run_dir/Exit.txt" ] && fail "SIGTERM at $call $when: Exit.txt says the run did not finish"
      program_run <"$work/in.a" >/dev/null 2>&1 || fail "good run after SIGTERM at $call $when"
    done
  done
else
  skip "the failing renames need strace and ptrace"
fi
finish "every kill left one whole set"
