#!/bin/bash
# Every error code of the run from a real cause, with the built program in stream form: the exit
# status, the error line, and what the run leaves on disk. Then the hostile cases: links and
# FIFOs planted at the names the run writes, a second run that fails or is killed after a good
# one, runs started together, limits and signals.
set -u
. "$(dirname "$0")/common.sh" "$@"
chmod 755 "$work"  # the runs as another user must reach their working directory

run_dir="$work/run"
home="$run_dir/home"
out_dir="$home/Documents/Экономик"
{ printf 'i\n'; seq 27; } >"$work/in.ok"
{ printf 'o\n'; seq 2 28; } >"$work/in.other"

fresh() {
  make_run_dir "$run_dir"
  rm -rf "$work/home2" && mkdir "$work/home2"
  chmod -R a+rX "$run_dir"
}

# run NAME STATUS LINE-PATTERN [INPUT] [PREFIX...]: PREFIX runs the program (another user, say).
run() {
  local name="$1" want="$2" line="$3" input="${4:-$work/in.ok}"
  shift 4 2>/dev/null || shift $#
  (cd "$run_dir" && HOME="$home" timeout 10 "$@" "$program" <"$input" >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want ($(cat "$work/err"))"
  head -n 1 "$work/err" | grep -qE "^Runtime error $want at $line\.$" ||
    fail "$name: error line \"$(cat "$work/err")\" does not match \"$line\""
  # The line, then one line of advice.
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$name: not the error line and its advice"
}
run_ok() { (cd "$run_dir" && HOME="$home" timeout 10 "$program" <"${1:-$work/in.ok}" >/dev/null 2>&1); }

nothing_written() {
  [ -e "$run_dir/Exit.txt" ] && fail "$1: Exit.txt written"
  for f in $outputs; do [ -e "$out_dir/$f" ] && fail "$1: $f written"; done
  return 0
}
complete_report() {
  [ "$(grep -c $'\r$' "$run_dir/Exit.txt" 2>/dev/null)" = 433 ] || fail "$1: Exit.txt not complete"
}
# The output folder holds the set and its lock file and nothing else: no temporary file is left.
no_leftovers() {
  local names
  names=$(ls -A "$out_dir" | sort | tr '\n' ' ')
  [ "$names" = ".ekonomik.lock figures.txt index.html indicators.csv pv.bmp rp.bmp spol.bmp vr.bmp " ] || fail "$1: the output folder holds $names"
}
# A good run's five files, kept to compare with what a later run leaves.
keep_set() { (cd "$out_dir" && sha256sum $outputs) >"$work/set.sum"; }
same_set() { (cd "$out_dir" && sha256sum --quiet -c "$work/set.sum" >/dev/null 2>&1) || fail "$1: the last good page and pictures changed"; }

# --- 2: a resource file missing.
# The places tried are named; the stop comes before the first question.
fresh; rm "$run_dir/8x8.fnt"
run "8x8.fnt missing" 2 'open "8x8.fnt" \(looked for in \., .*/bin, .*/bin/\.\./share/ekonomik\)'
nothing_written "8x8.fnt missing"
fresh; rm "$run_dir/hd.dat"
run "hd.dat missing" 2 'open "hd.dat" \(looked for in .*\)'
grep -qF "Ie (i)" "$work/out" && fail "hd.dat missing: the browser question was asked"
nothing_written "hd.dat missing"

# --- 100: resource files too short; the input ending early.
fresh; head -c 2047 "$build/8x8.fnt" >"$run_dir/8x8.fnt"
run "2,047-byte 8x8.fnt" 100 'read "8x8.fnt"'
nothing_written "2,047-byte 8x8.fnt"
fresh; head -c 61 "$build/hd.dat" >"$run_dir/hd.dat"
run "61-byte hd.dat" 100 'read "hd.dat"'
nothing_written "61-byte hd.dat"
fresh; { cat "$build/8x8.fnt" "$build/8x8.fnt"; } >"$run_dir/8x8.fnt"
run_ok || fail "4,096-byte 8x8.fnt is not accepted"
fresh; head -n 20 "$work/in.ok" >"$work/in.short"
run "input ends" 100 'figure EquipmentIn\[7\]: the input ended' "$work/in.short"
nothing_written "input ends"

# --- 3: HOME is a regular file, so the output folder cannot be made: said at once.
fresh; rm -r "$home"; : >"$home"
run "HOME a file" 3 'make folder ".*/home/Documents"'
grep -qF "Введите" "$work/out" && fail "HOME a file: the dialogue began"
[ -e "$run_dir/Exit.txt" ] && fail "HOME a file: Exit.txt written"

# --- 203: too little memory (ulimit -v), from the first thread that cannot be made to the last
# allocation: either the run goes through or it stops with its line and advice, never an abort.
# The figures come through a pipe, as from a script, so that the run makes its signal thread; one
# from a file makes none and needs far less than any limit the program could still start under.
if [ -n "${EMULATOR:-}" ] || [ -n "${EKONOMIK_INSTRUMENTED:-}" ]; then
  skip "ulimit -v under an emulator or a sanitizer limits that too"
else
  stopped=0
  for kb in 16000 13000 12000 11000 10000 8000 6000; do
    fresh
    (cd "$run_dir" && cat "$work/in.ok" | HOME="$home" bash -c "ulimit -v $kb; exec \"\$0\"" \
      "$program" >"$work/out" 2>"$work/err")
    status=$?
    case "$status" in
      0) ;;
      203)
        stopped=$((stopped + 1))
        head -n 1 "$work/err" | grep -qE '^Runtime error 203 at memory( \(.*\))?\.$' ||
          fail "ulimit -v $kb: error line \"$(head -n 1 "$work/err")\""
        grep -qF "Не хватает памяти" "$work/err" || fail "ulimit -v $kb: no advice"
        ls -A "$out_dir" 2>/dev/null | grep -q '\.tmp$' && fail "ulimit -v $kb: a temporary file stayed"
        ;;
      *) fail "ulimit -v $kb: status $status ($(head -c 300 "$work/err"))" ;;
    esac
  done
  [ "$stopped" -gt 0 ] || fail "ulimit -v: no limit was low enough to stop a run"
fi

# --- 4: too few descriptors allowed (ulimit -n), said as such and before the first question.
# (Only the standard three open, whatever the test was started with; an emulator, or a sanitizer's
# runtime checking a pointer, needs descriptors of its own that the limit takes.)
few_descriptors="4 5 6"
if [ -n "${EMULATOR:-}" ] || [ -n "${EKONOMIK_INSTRUMENTED:-}" ]; then
  skip "ulimit -n under an emulator or a sanitizer limits that too"
  few_descriptors=""
fi
for n in $few_descriptors; do
  fresh
  run "ulimit -n $n" 4 '.*' "$work/in.ok" \
    bash -c "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n $n; exec \"\$0\""
  tail -n 1 "$work/err" | grep -qF "ulimit -n" || fail "ulimit -n $n: the advice is not about open files: $(cat "$work/err")"
  grep -qF "Введите" "$work/out" && fail "ulimit -n $n: the dialogue began"
  [ -e "$run_dir/Exit.txt" ] && fail "ulimit -n $n: Exit.txt written"
done

# --- The figures FILE named on the command line: a folder is 5, a missing one 2 with advice about
# that file rather than the resources.
fresh; mkdir "$run_dir/folder"
run "a folder as FILE" 5 'open "folder" \(not a regular file\)' /dev/null bash -c 'exec "$0" folder'
fresh
run "a missing FILE" 2 'open "none\.txt"' /dev/null bash -c 'exec "$0" none.txt'
grep -qF "8x8.fnt" "$work/err" && fail "a missing FILE: the advice speaks of the resources: $(cat "$work/err")"
grep -qF "Файл не найден" "$work/err" || fail "a missing FILE: no advice about the file: $(cat "$work/err")"

# --- 106 and 205 from typed figures; 205 from a calculation whose figures all fit.
fresh; { printf 'i\n3,6\n'; seq 26; } >"$work/in.bad"
run "3,6" 106 'figure RawMaterials \("3,6"\)' "$work/in.bad"
nothing_written "3,6"
fresh; { printf 'i\n1.%070de50\n' 0; seq 26; } >"$work/in.long"
run "a run of 74 characters" 106 'figure RawMaterials \("1\.0+\.\.\."\)' "$work/in.long"
fresh; { printf 'i\n\xc0\xb1\n'; seq 26; } >"$work/in.overlong"
run "an overlong 1" 106 'figure RawMaterials \("\?"\)' "$work/in.overlong"
fresh; { printf 'i\n1\n1e39\n'; seq 25; } >"$work/in.big"
run "1e39" 205 'figure WasteShare\[1\] \("1e39"\)' "$work/in.big"
fresh; { printf 'i\n1.69e38\n'; seq 26; } >"$work/in.surcharge"
run "overflow after the surcharge" 205 'formula \(1\.1\), month 1' "$work/in.surcharge"
nothing_written "overflow after the surcharge"

# --- 101: a write past the file size limit fails like a full disk, with its line.
fresh
run "ulimit -f 20" 101 'write ".*"' "$work/in.ok" bash -c 'ulimit -f 20; exec "$0"'
[ -s "$run_dir/Exit.txt" ] || fail "ulimit -f 20: nothing of the report reached the disk"
ls -A "$out_dir" | grep -q tmp && fail "ulimit -f 20: temporary files left"

# --- A link planted at any name the run writes is replaced; what it points to is not touched.
# A FIFO there is refused at once, before the dialogue, and left as it is.
for name in Exit.txt $outputs; do
  fresh; mkdir -p "$out_dir"
  [ "$name" = Exit.txt ] && at="$run_dir/$name" || at="$out_dir/$name"
  echo theirs >"$work/foreign"
  ln -s "$work/foreign" "$at"
  run_ok || fail "link at $name: the run failed"
  [ "$(cat "$work/foreign")" = theirs ] || fail "link at $name: the foreign file was written"
  [ -L "$at" ] && fail "link at $name: still a link"
  rm -f "$at"; mkfifo "$at"
  [ "$name" = Exit.txt ] && shown="Exit.txt" || shown=".*/$name"
  run "FIFO at $name" 5 "create \"$shown\" \\(not a regular file\\)"
  grep -qF "Введите" "$work/out" && fail "FIFO at $name: the dialogue began"
  [ -p "$at" ] || fail "FIFO at $name: not left as it was"
done
# The lock file of either folder: a link there is not followed, nor anything but a file used.
for at in "$run_dir" "$out_dir"; do
  [ "$at" = "$run_dir" ] && shown='\.' || shown='.*/Экономик'
  fresh; mkdir -p "$out_dir"; echo theirs >"$work/foreign"
  ln -s "$work/foreign" "$at/.ekonomik.lock"
  run "link as the lock file in $at" 5 "lock folder \"$shown\" \\(the lock file is not a regular file\\)"
  [ "$(cat "$work/foreign")" = theirs ] || fail "link as the lock file: its target was changed"
  grep -qF "Введите" "$work/out" && fail "link as the lock file: the dialogue began"
  fresh; mkdir -p "$out_dir"; mkfifo "$at/.ekonomik.lock"
  run "FIFO as the lock file in $at" 5 "lock folder \"$shown\" \\(the lock file is not a regular file\\)"
done
fresh; rm "$run_dir/8x8.fnt"; mkfifo "$run_dir/8x8.fnt"
run "FIFO at 8x8.fnt" 5 'open "8x8.fnt" \(not a regular file\)'
fresh; ln -sf /dev/zero "$run_dir/8x8.fnt"
run "/dev/zero as 8x8.fnt" 5 'open "8x8.fnt" \(not a regular file\)'

# --- A second run that fails leaves the last good page and pictures whole and matching, and no
# temporary file. Faults are injected into the second run's file calls with strace: the outputs
# are sent to the disk one after the other at the commit, so the fourth fsync is the third
# picture's; the first, held for seconds, is the page's, long enough for a kill -9 or a signal.
# (strace needs ptrace, which some sandboxes refuse.)
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
  inject() {  # inject INJECTION [INPUT]: the program under strace in the background; sets pid
    (cd "$run_dir" && HOME="$home" exec strace -f -o /dev/null -e "trace=${1%%:*}" -e "inject=$1" \
      "$program" <"${2:-$work/in.other}" >/dev/null 2>"$work/err") &
    tracer=$!
    for _ in $(seq 100); do pid=$(pgrep -P "$tracer") && break; sleep 0.05; done
  }
  wait_for_page() {
    for _ in $(seq 100); do ls -A "$out_dir" | grep -q '^\.index\.html\..*\.tmp$' && return; sleep 0.05; done
    fail "$1: the page was never begun"
  }

  fresh; run_ok || fail "good run"; keep_set
  inject 'fsync:error=EIO:when=4'; wait "$tracer"; status=$?
  [ "$status" = 101 ] || fail "fault on the third picture: status $status"
  grep -q '^Runtime error 101 at write ".*/vr.bmp"\.$' "$work/err" || fail "third picture: $(cat "$work/err")"
  same_set "fault on the third picture"; no_leftovers "fault on the third picture"
  complete_report "fault on the third picture"

  inject 'fsync:delay_enter=1500000:when=1'; wait_for_page "kill -9"
  kill -9 "$pid"; wait "$tracer" 2>/dev/null
  same_set "kill -9 while the page is written"
  complete_report "kill -9 while the page is written"

  # Signals while the page is written end the run with 128 + signal and remove its temporary
  # files. (Job control on: a background job of a script would otherwise start with SIGINT
  # ignored.)
  set -m
  for signal in INT:130 TERM:143 HUP:129 USR1:138 ALRM:142; do
    fresh; run_ok || fail "good run"; keep_set
    inject 'fsync:delay_enter=1500000:when=1'; wait_for_page "SIG${signal%:*}"
    kill -s "${signal%:*}" "$pid"
    wait "$tracer" 2>/dev/null
    status=$?
    [ "$status" = "${signal#*:}" ] || fail "SIG${signal%:*} while writing the page: status $status"
    same_set "SIG${signal%:*} while writing the page"; no_leftovers "SIG${signal%:*} while writing the page"
    complete_report "SIG${signal%:*} while writing the page"
  done
  set +m

  # A rename that fails at any place of a second run: the first is the report's, then the commit
  # exchanges each old file with its new one where the file system can (renameat2), and elsewhere
  # puts the old one aside and the new one in place. The renames done are undone, so the last
  # good set stands whole, and nothing of the run is left beside it. strace counts each call
  # apart, so each is failed at each of the places a good second run makes it.
  renames=rename,renameat,renameat2
  fresh; run_ok || fail "good run"; keep_set
  (cd "$run_dir" && HOME="$home" strace -f -o "$work/renames" -e "trace=$renames" "$program" \
    <"$work/in.other" >/dev/null 2>&1) || fail "good second run"
  run_ok || fail "good run"
  for call in rename renameat renameat2; do
    for when in $(seq "$(grep -c "^[0-9]* *$call(" "$work/renames")"); do
      inject "$call:error=EACCES:when=$when"; wait "$tracer"; status=$?
      [ "$status" = 5 ] || fail "$call $when failing: status $status ($(cat "$work/err"))"
      grep -qE '^Runtime error 5 at (create "Exit\.txt"|replace ".*/[a-z]+\.[a-z]+")\.$' "$work/err" ||
        fail "$call $when failing: $(head -n 1 "$work/err")"
      same_set "$call $when failing"; no_leftovers "$call $when failing"
    done
  done
  # A file system that cannot exchange two names: the old files are put aside, the new set
  # stands, and nothing is left beside it.
  fresh; run_ok "$work/in.other" || fail "good run"; keep_set; run_ok || fail "good run"
  inject "renameat2:error=EINVAL"; wait "$tracer"; status=$?
  [ "$status" = 0 ] || fail "no exchange: status $status ($(cat "$work/err"))"
  same_set "no exchange"; no_leftovers "no exchange"

  # A signal while the commit is under way (its third rename held for a while) waits for it: the
  # run ends with the new set whole in place and nothing left beside it.
  fresh; run_ok "$work/in.other" || fail "good run"; keep_set; run_ok || fail "good run"
  inject "$renames:delay_enter=1500000:when=4"
  # The renames have begun once an old file is aside, or the new page exchanged with the old: the
  # record's end line alone comes before the syncs, and a signal then is taken before any rename,
  # with the old set standing.
  new_page=$(awk '$2 == "index.html" {print $1}' "$work/set.sum")
  for _ in $(seq 100); do
    ls -A "$out_dir" | grep -q '\.old$' && break
    [ "$(sha256sum <"$out_dir/index.html" | cut -d' ' -f1)" = "$new_page" ] && break
    sleep 0.05
  done
  set -m
  kill -s TERM "$pid"
  wait "$tracer" 2>/dev/null
  status=$?
  set +m
  [ "$status" = 143 ] || fail "SIGTERM during the commit: status $status"
  same_set "SIGTERM during the commit"; no_leftovers "SIGTERM during the commit"

else
  skip "the injected faults need strace and ptrace"
fi

# A program started with SIGHUP ignored (nohup) keeps ignoring it: sent while it waits for the
# browser answer.
fresh; mkfifo "$work/keys"
(trap '' HUP; cd "$run_dir" && HOME="$home" exec "$program" <"$work/keys" >/dev/null 2>&1) &
pid=$!
exec 3>"$work/keys"
sleep 0.3
kill -s HUP "$pid"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "nohup: SIGHUP ended the run although it was ignored"
cat "$work/in.ok" >&3
exec 3>&-
wait "$pid" || fail "nohup: the run did not end normally"
rm "$work/keys"

# --- Runs started together: one working directory and two HOMEs, then two working directories
# and one HOME. A run either makes its own figures' page or stops at once with 75 and changes
# nothing; never is a page made from the other run's figures.
reference() {  # reference INPUT NAME: the page and pictures of a run alone
  fresh; run_ok "$1" || fail "reference run"
  (cd "$out_dir" && cat $outputs | sha256sum) >"$work/$2.sum"
}
set_of() { (cd "$1" 2>/dev/null && cat $outputs 2>/dev/null | sha256sum); }
reference "$work/in.ok" a
reference "$work/in.other" b
for shared in working-folder home; do
  for pair in $(seq 50); do
    rm -rf "$work/p" && mkdir -p "$work/p/w1/h" "$work/p/w2/h"
    cp "$build/8x8.fnt" "$build/hd.dat" "$work/p/w1/"; cp "$build/8x8.fnt" "$build/hd.dat" "$work/p/w2/"
    if [ "$shared" = working-folder ]; then
      wa="$work/p/w1" wb="$work/p/w1" ha="$work/p/w1/h" hb="$work/p/w2/h"
    else
      wa="$work/p/w1" wb="$work/p/w2" ha="$work/p/w1/h" hb="$work/p/w1/h"
    fi
    (cd "$wa" && HOME="$ha" timeout 10 "$program" <"$work/in.ok" >/dev/null 2>"$work/p/err.a"; echo $? >"$work/p/a") &
    (cd "$wb" && HOME="$hb" timeout 10 "$program" <"$work/in.other" >/dev/null 2>"$work/p/err.b"; echo $? >"$work/p/b") &
    wait
    a=$(cat "$work/p/a") b=$(cat "$work/p/b")
    case "$a $b" in "0 0" | "0 75" | "75 0") ;; *) fail "$shared pair $pair: statuses $a and $b"; continue ;; esac
    for r in a b; do
      [ "${!r}" = 75 ] && ! grep -q '^Runtime error 75 at lock folder ".*" (another run of ekonomik is using it)\.$' "$work/p/err.$r" &&
        fail "$shared pair $pair: run $r said $(cat "$work/p/err.$r")"
    done
    pa=$(set_of "$ha/Documents/Экономик") pb=$(set_of "$hb/Documents/Экономик")
    if [ "$shared" = working-folder ]; then
      # Each HOME holds its own run's page or, when that run stopped, none.
      [ "$a" = 0 ] && [ "$pa" != "$(cat "$work/a.sum")" ] && fail "$shared pair $pair: run a's page is not its own"
      [ "$b" = 0 ] && [ "$pb" != "$(cat "$work/b.sum")" ] && fail "$shared pair $pair: run b's page is not its own"
      [ "$a" = 75 ] && [ -e "$ha/Documents" ] && fail "$shared pair $pair: the stopped run a made its folder"
      [ "$b" = 75 ] && [ -e "$hb/Documents" ] && fail "$shared pair $pair: the stopped run b made its folder"
    else
      # One HOME: the page is the last successful run's, whole.
      [ "$a $b" = "0 75" ] && [ "$pa" != "$(cat "$work/a.sum")" ] && fail "$shared pair $pair: not a's page"
      [ "$a $b" = "75 0" ] && [ "$pa" != "$(cat "$work/b.sum")" ] && fail "$shared pair $pair: not b's page"
      [ "$a $b" = "0 0" ] && [ "$pa" != "$(cat "$work/a.sum")" ] && [ "$pa" != "$(cat "$work/b.sum")" ] &&
        fail "$shared pair $pair: a mixed set"
    fi
  done
done

if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  # A working directory on a file system too small for the report.
  fresh
  unshare -m bash -c '
    mount -t tmpfs -o size=16k tmpfs "$1" && cp "$2/8x8.fnt" "$2/hd.dat" "$1/" &&
    mkdir "$1/home" && cd "$1" && HOME="$1/home" "$3" <"$4" >/dev/null 2>"$5"
    echo $? >"$5.status"; stat -c %s "$1/Exit.txt" >"$5.size"' _ "$run_dir" "$build" "$program" \
    "$work/in.ok" "$work/err"
  [ "$(cat "$work/err.status")" = 101 ] || fail "full disk: status $(cat "$work/err.status")"
  grep -q '^Runtime error 101 at write "Exit.txt"\.$' "$work/err" || fail "full disk: $(cat "$work/err")"
  [ "$(cat "$work/err.size")" -gt 0 ] || fail "full disk: nothing of Exit.txt reached the disk"

  # A good run, then a second one on a disk with room for one set only: the first set stays,
  # and no temporary file.
  fresh
  unshare -m bash -c '
    mount -t tmpfs -o size=200k tmpfs "$1" && mkdir -p "$1/Documents/Экономик" && cd "$2" &&
    HOME="$1" "$3" <"$4" >/dev/null 2>&1 && (cd "$1/Documents/Экономик" && sha256sum *) >"$6.before" &&
    { HOME="$1" "$3" <"$5" >/dev/null 2>"$6"; echo $? >"$6.status"; } &&
    (cd "$1/Documents/Экономик" && sha256sum * >"$6.after" && ls -A >"$6.names")' _ "$home" "$run_dir" \
    "$program" "$work/in.ok" "$work/in.other" "$work/err"
  [ "$(cat "$work/err.status")" = 101 ] || fail "second run on a full disk: status $(cat "$work/err.status")"
  grep -q '^Runtime error 101 at write ".*"\.$' "$work/err" || fail "second run on a full disk: $(cat "$work/err")"
  cmp -s "$work/err.before" "$work/err.after" || fail "second run on a full disk: the first set changed"
  [ "$(tr '\n' ' ' <"$work/err.names")" = ".ekonomik.lock figures.txt index.html indicators.csv pv.bmp rp.bmp spol.bmp vr.bmp " ] ||
    fail "second run on a full disk: left $(cat "$work/err.names")"

  # --- 5: a read-only file system as the working directory: found before the dialogue, as the
  # lock file can be neither made nor opened for writing there.
  fresh
  unshare -m bash -c '
    mount -t tmpfs tmpfs "$1" && cp "$2/8x8.fnt" "$2/hd.dat" "$1/" &&
    mount -o remount,ro "$1" && cd "$1" && HOME="$6" "$3" <"$4" >/dev/null 2>"$5"
    echo $? >"$5.status"' _ "$run_dir" "$build" "$program" "$work/in.ok" "$work/err" "$work/home2"
  [ "$(cat "$work/err.status")" = 5 ] || fail "read-only: status $(cat "$work/err.status")"
  grep -q '^Runtime error 5 at lock folder "\."\.$' "$work/err" || fail "read-only: $(cat "$work/err")"
  # And as the home folder: the folder that cannot be made is named, before the dialogue.
  fresh
  unshare -m bash -c '
    mount -t tmpfs -o ro tmpfs "$1" && cd "$2" && HOME="$1" "$3" <"$4" >/dev/null 2>"$5"
    echo $? >"$5.status"' _ "$home" "$run_dir" "$program" "$work/in.ok" "$work/err"
  [ "$(cat "$work/err.status")" = 5 ] || fail "read-only home: status $(cat "$work/err.status")"
  grep -q '^Runtime error 5 at make folder ".*/home/Documents"\.$' "$work/err" || fail "read-only home: $(cat "$work/err")"
else
  skip "full and read-only file systems need root and mount namespaces"
fi

if [ "$(id -u)" -eq 0 ]; then
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # --- 5: a working directory or an output folder the user may not write to, found before the
  # first question: the lock file cannot be made there; or, when a run of the user's made it while
  # the folder was still writable, no other file can.
  for lock_there in no yes; do
    fresh; chmod 777 "$home"
    [ $lock_there = yes ] && : >"$run_dir/.ekonomik.lock" && chown 65534 "$run_dir/.ekonomik.lock"
    chmod 555 "$run_dir"
    [ $lock_there = yes ] && line='write in folder "\."' || line='lock folder "\."'
    run "working directory not writable, lock file there: $lock_there" 5 "$line" "$work/in.ok" "${as_nobody[@]}"
    nothing_written "working directory not writable, lock file there: $lock_there"
    grep -qF "Введите" "$work/out" && fail "working directory not writable: the dialogue began"

    fresh; chmod 777 "$run_dir"; mkdir -p "$out_dir"; chmod 777 "$home" "$home/Documents"
    [ $lock_there = yes ] && : >"$out_dir/.ekonomik.lock" && chown 65534 "$out_dir/.ekonomik.lock"
    chmod 555 "$out_dir"
    [ $lock_there = yes ] && line='write in folder ".*/Экономик"' || line='lock folder ".*/Экономик"'
    run "output folder not writable, lock file there: $lock_there" 5 "$line" "$work/in.ok" "${as_nobody[@]}"
    nothing_written "output folder not writable, lock file there: $lock_there"
    grep -qF "Введите" "$work/out" && fail "output folder not writable: the dialogue began"
  done
  # --- The report of another user planted in a shared working directory is not written, and
  # that is said before the first question.
  fresh; chmod 1777 "$run_dir"; echo theirs >"$run_dir/Exit.txt"; chmod 644 "$run_dir/Exit.txt"
  chmod 777 "$home"
  run "another user's Exit.txt in a sticky folder" 5 'create "Exit.txt" \(another user.s, in a shared folder\)' \
    "$work/in.ok" "${as_nobody[@]}"
  grep -qF "Введите" "$work/out" && fail "another user's Exit.txt: the dialogue began"
  [ "$(cat "$run_dir/Exit.txt")" = theirs ] || fail "another user's Exit.txt was changed"
else
  skip "permission faults need root to run the program as another user"
fi

finish "all fault tests passed"
