#!/bin/bash
# The batch's own folders held to the single run's rules: the workers' folders made through the
# output folder the batch holds, the user's alone, never another user's or a link; a batch killed
# in its first commit repaired by the next; a hang-up the user set to be ignored ignored in every
# set; no more workers than sets.
set -u
. "$(dirname "$0")/common.sh" "$@"
make_run_dir "$work/run"
export HOME="$work/run/home"
"$program" --batch-template >"$work/one.csv" || fail "no template"
# many.csv: the template's example under 300 names.
python3 - "$work/one.csv" "$work/many.csv" <<'PY'
import sys
heading, example = open(sys.argv[1], encoding="utf-8", newline="").read().split("\r\n")[:2]
with open(sys.argv[2], "w", encoding="utf-8", newline="") as f:
    f.write(heading + "\r\n")
    for i in range(300):
        f.write("s%03d" % i + example[example.index(";"):] + "\r\n")
PY
# batch OUT [ARGUMENTS...]: the example's batch into OUT from the run folder; its status.
batch() {
  local out="$1"
  shift
  (cd "$work/run" && "$@" "$program" --batch "$work/one.csv" -o "$out" -j 4 >"$work/out" 2>"$work/err")
}
# The temporaries and records a run left below a folder.
leftovers() { find "$1" \( -name '.*.tmp' -o -name '.*.old' -o -name '.ekonomik-commit' \) | sort; }

# --- A one-set batch: one worker, whose folder and files are the user's alone.
batch "$work/o1"
status=$?
[ "$status" = 0 ] || fail "one set: status $status ($(cat "$work/err"))"
workers=$(ls -A "$work/o1/.ekonomik-batch" 2>/dev/null | tr '\n' ' ')
[ "$workers" = "0 " ] || fail "one set, -j 4: the workers' folders are '$workers', not one"
for path in "$work/o1/.ekonomik-batch" "$work/o1/.ekonomik-batch/0"; do
  [ "$(stat -c %a "$path")" = 700 ] || fail "$path: mode $(stat -c %a "$path"), not 700"
done
for file in "$work/o1/.ekonomik-batch/0/"*; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file: mode $(stat -c %a "$file"), not 600"
done
# A folder of the user's made wider by hand is narrowed again.
chmod 755 "$work/o1/.ekonomik-batch" "$work/o1/.ekonomik-batch/0"
batch "$work/o1" || fail "one set again: status $? ($(cat "$work/err"))"
[ "$(stat -c %a "$work/o1/.ekonomik-batch/0")" = 700 ] || fail "a widened worker folder stayed wide"

# --- Whatever descriptors the batch is started with, so whatever numbers its folders get (the
# output folder may come to be the one a worker's server takes the worker's folder at), each set's
# files are in its own folder, and none in a worker's.
while read -r descriptors; do
  rm -rf "$work/o0"
  (cd "$work/run" && eval "exec $descriptors" &&
    "$program" --batch "$work/one.csv" -o o0 -j 4 >"$work/out" 2>"$work/err")
  status=$?
  [ "$status" = 0 ] || fail "started with $descriptors: status $status ($(cat "$work/err"))"
  for name in $outputs; do
    [ -s "$work/run/o0/пример/$name" ] || fail "started with $descriptors: no пример/$name"
  done
  stray=$(find "$work/run/o0/.ekonomik-batch" -mindepth 2 -type d)
  [ -z "$stray" ] || fail "started with $descriptors: a set made in a worker's folder: $stray"
done <<'TABLE'
3<&- 4<&-
3</dev/null 4<&-
3<&- 4</dev/null
3</dev/null 4</dev/null
TABLE

# --- Without -o: a folder of the batch's own in the documents folder, named after its file.
rm -rf "$work/run/home/Documents"
(cd "$work/run" && "$program" --batch "$work/one.csv" -j 2 >"$work/out" 2>"$work/err")
status=$?
own="$work/run/home/Documents/Экономик/one"
[ "$status" = 0 ] || fail "no -o: status $status ($(cat "$work/err"))"
[ -s "$own/summary.csv" ] && [ -s "$own/пример/index.html" ] ||
  fail "no -o: no summary and set in $own ($(ls -A "$work/run/home/Documents/Экономик" 2>&1))"
grep -qF "$own/summary.html" "$work/out" || fail "no -o: the last line names $(tail -n 1 "$work/out")"

# --- A link at the batch's folder, or at a worker's, is refused with 5, naming it, and nothing
# is written where it leads.
for at in .ekonomik-batch .ekonomik-batch/0; do
  rm -rf "$work/o2" "$work/elsewhere" && mkdir -p "$work/o2/$(dirname "$at")" "$work/elsewhere"
  ln -s "$work/elsewhere" "$work/o2/$at"
  batch "$work/o2"
  status=$?
  [ "$status" = 5 ] || fail "a link at $at: status $status ($(cat "$work/err"))"
  grep -qF "$at\" (a link, not a folder of the program's own)" "$work/err" ||
    fail "a link at $at: the line does not name it: $(head -n 1 "$work/err")"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "a link at $at: written where it leads"
done

# --- Killed in its first commit (the resources put in the workers' folders): the next batch
# finishes or undoes that commit, runs, and leaves no temporary behind.
if command -v strace >/dev/null && [ -z "${EMULATOR:-}" ]; then
  for when in 1 2 3; do
    rm -rf "$work/o3"
    (cd "$work/run" && strace -o /dev/null -e trace=rename,renameat,renameat2 \
      -e inject=rename,renameat,renameat2:signal=KILL:when=$when \
      "$program" --batch "$work/many.csv" -o "$work/o3" -j 3 >/dev/null 2>&1)
    status=$?
    [ "$status" = 137 ] || fail "kill at rename $when: status $status, not 137"
    [ -n "$(leftovers "$work/o3/.ekonomik-batch")" ] || [ "$when" = 1 ] ||
      fail "kill at rename $when: nothing left to repair (the kill came elsewhere)"
    (cd "$work/run" && "$program" --batch "$work/many.csv" -o "$work/o3" -j 3 >"$work/out" 2>"$work/err")
    status=$?
    [ "$status" = 0 ] || fail "after a kill at rename $when: status $status ($(head -n 1 "$work/err"))"
    [ -z "$(leftovers "$work/o3")" ] || fail "after a kill at rename $when: left $(leftovers "$work/o3")"
  done
else
  skip "the kill in a commit needs strace on this machine's own build"
fi

# --- The output folder moved while the sets run: every set goes on into the folder the batch
# holds, where it now is, and nothing is made where its path led.
rm -rf "$work/o5" "$work/o5.moved"
(cd "$work/run" && exec "$program" --batch "$work/many.csv" -o "$work/o5" -j 4 >"$work/out" 2>"$work/err") &
pid=$!
for _ in $(seq 200); do [ -e "$work/o5/.ekonomik-batch" ] && break; sleep 0.01; done
mv "$work/o5" "$work/o5.moved"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "moved: status $status ($(tail -n 1 "$work/out") $(head -n 1 "$work/err"))"
[ -e "$work/o5" ] && fail "moved: something was made at the old path: $(ls -A "$work/o5" | head -3)"
made=$(ls "$work/o5.moved" | grep -c '^s[0-9]')
[ "$made" = 300 ] || fail "moved: $made sets in the moved folder, not 300"

# --- Under nohup a hang-up of the whole group, sent again and again while the sets run, ends
# none of them.
rm -rf "$work/o4"
(cd "$work/run" && exec setsid nohup "$program" --batch "$work/many.csv" -o "$work/o4" -j 4 \
  >"$work/out" 2>"$work/err") &
pid=$!
# From the batch's first folder on: nohup has set the signal ignored by then.
for _ in $(seq 200); do [ -e "$work/o4/.ekonomik-batch" ] && break; sleep 0.01; done
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  kill -HUP -- "-$pid" 2>/dev/null
  sleep 0.01
done
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "nohup: status $status ($(tail -n 1 "$work/out"))"
grep -q ';129;' "$work/o4/summary.csv" && fail "nohup: a set ended by the hang-up"

# --- Another user's folder at the batch's folder in a shared folder (needs root).
if [ "$(id -u)" -eq 0 ] && command -v useradd >/dev/null && command -v setpriv >/dev/null; then
  other=ekonomik-e2e-other
  id "$other" >/dev/null 2>&1 || useradd -M -r -s /usr/sbin/nologin "$other"
  on_exit="userdel $other 2>/dev/null"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  as_other=(setpriv --reuid="$(id -u "$other")" --regid="$(id -g "$other")" --clear-groups)
  chmod 755 "$work" "$work/run" && chmod 644 "$work/one.csv" && chown -R 65534:65534 "$work/run"
  for at in .ekonomik-batch .ekonomik-batch/0; do
    rm -rf "$work/shared" && mkdir -m 1777 "$work/shared"
    "${as_user[@]}" mkdir -m 777 "$work/shared/out"
    # Below the batch's folder, one the user left open to everyone (as an older batch might).
    [ "$at" = .ekonomik-batch ] || "${as_user[@]}" mkdir -m 777 "$work/shared/out/.ekonomik-batch"
    "${as_other[@]}" mkdir -m 777 "$work/shared/out/$at"
    printf 'theirs' | "${as_other[@]}" tee "$work/shared/out/$at/hd.dat" >/dev/null
    batch "$work/shared/out" "${as_user[@]}"
    status=$?
    [ "$status" = 5 ] || fail "another user's $at: status $status ($(cat "$work/err"))"
    grep -qF "$at\" (another user's folder)" "$work/err" ||
      fail "another user's $at: the line does not name it: $(head -n 1 "$work/err")"
    [ -e "$work/shared/out/s000" ] || [ -e "$work/shared/out/пример" ] &&
      fail "another user's $at: a set was made"
  done
else
  skip "another user needs root, useradd and setpriv"
fi

finish "the batch's folders are the user's own, and no set is lost at its edges"
