#!/bin/bash
# Every error code of the run from a real cause, with the built program in stream form: the exit
# status, the error line, and what the run leaves on disk.
set -u
. "$(dirname "$0")/common.sh" "$@"
chmod 755 "$work"  # the runs as another user must reach their working directory

run_dir="$work/run"
home="$run_dir/home"
out_dir="$home/Documents/Экономик"
{ printf 'i\n'; seq 27; } >"$work/in.ok"

fresh() {
  make_run_dir "$run_dir"
  chmod -R a+rX "$run_dir"
}

# run NAME STATUS LINE-PATTERN [INPUT] [PREFIX...]: PREFIX runs the program (another user, say).
run() {
  local name="$1" want="$2" line="$3" input="${4:-$work/in.ok}"
  shift 4 2>/dev/null || shift $#
  (cd "$run_dir" && HOME="$home" "$@" "$program" <"$input" >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want ($(cat "$work/err"))"
  grep -qE "^Runtime error $want at $line\.$" "$work/err" ||
    fail "$name: error line \"$(cat "$work/err")\" does not match \"$line\""
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: not one error line"
}

nothing_written() {
  [ -e "$run_dir/Exit.txt" ] && fail "$1: Exit.txt written"
  [ -e "$out_dir" ] && fail "$1: the output folder was made"
  return 0
}
complete_report() {
  [ "$(grep -c $'\r$' "$run_dir/Exit.txt" 2>/dev/null)" = 433 ] || fail "$1: Exit.txt not complete"
}
no_pictures() {
  for p in spol pv vr rp; do [ -e "$out_dir/$p.bmp" ] && fail "$1: $p.bmp written"; done
  return 0
}

# --- 2: a resource file missing.
fresh; rm "$run_dir/8x8.fnt"
run "8x8.fnt missing" 2 'open "8x8.fnt"'
nothing_written "8x8.fnt missing"
fresh; rm "$run_dir/hd.dat"
run "hd.dat missing" 2 'open "hd.dat"'
grep -qF "Введите процент цеховых расходов" "$work/out" || fail "hd.dat missing: before the dialogue"
nothing_written "hd.dat missing"

# --- 100: resource files too short; the input ending early.
fresh; head -c 2047 "$build/8x8.fnt" >"$run_dir/8x8.fnt"
run "2,047-byte 8x8.fnt" 100 'read "8x8.fnt"'
nothing_written "2,047-byte 8x8.fnt"
fresh; head -c 61 "$build/hd.dat" >"$run_dir/hd.dat"
run "61-byte hd.dat" 100 'read "hd.dat"'
nothing_written "61-byte hd.dat"
fresh; { cat "$build/8x8.fnt" "$build/8x8.fnt"; } >"$run_dir/8x8.fnt"
run_ok() { (cd "$run_dir" && HOME="$home" "$@" "$program" <"$work/in.ok" >/dev/null 2>&1); }
run_ok || fail "4,096-byte 8x8.fnt is not accepted"
fresh; head -n 20 "$work/in.ok" >"$work/in.short"
run "input ends" 100 'figure EquipmentIn\[7\]: the input ended' "$work/in.short"
nothing_written "input ends"

# --- 3: HOME is a regular file, so the output folder cannot exist.
fresh; rm -r "$home"; : >"$home"
run "HOME a file" 3 'create ".*/home/Documents/Экономик/index.html"'
complete_report "HOME a file"

# --- 106 and 205 from typed figures; 205 from a calculation whose figures all fit.
fresh; { printf 'i\n3,6\n'; seq 26; } >"$work/in.bad"
run "3,6" 106 'figure RawMaterials \("3,6"\)' "$work/in.bad"
nothing_written "3,6"
fresh; { printf 'i\n1\n1e39\n'; seq 25; } >"$work/in.big"
run "1e39" 205 'figure WasteShare\[1\] \("1e39"\)' "$work/in.big"
fresh; { printf 'i\n1.69e38\n'; seq 26; } >"$work/in.surcharge"
run "overflow after the surcharge" 205 'formula \(1\.1\), month 1' "$work/in.surcharge"
nothing_written "overflow after the surcharge"

# --- 101: a full disk.
fresh; mkdir -p "$out_dir"; ln -s /dev/full "$out_dir/index.html"
run "index.html on a full disk" 101 'write ".*/index.html"'
complete_report "index.html on a full disk"
no_pictures "index.html on a full disk"
fresh; mkdir -p "$out_dir"; ln -s /dev/full "$out_dir/pv.bmp"
run "pv.bmp on a full disk" 101 'write ".*/pv.bmp"'
[ "$(stat -c %s "$out_dir/spol.bmp" 2>/dev/null)" = 26462 ] || fail "pv.bmp full: spol.bmp not whole"
for p in vr rp; do [ -e "$out_dir/$p.bmp" ] && fail "pv.bmp full: $p.bmp written after the fault"; done
[ -e "$run_dir/Exit.txt" ] && fail "pv.bmp full: Exit.txt left although the page was written"
tail -c 9 "$out_dir/index.html" | grep -q '</html>' || fail "pv.bmp full: index.html not complete"

# --- Signals while the page is being written: the run ends with 128 + signal, the report stays
# complete, no picture is written. index.html is a FIFO, so writing it waits for a reader. (Job
# control on: a background job of a script would otherwise start with SIGINT ignored.)
set -m
for signal in INT:130 TERM:143 HUP:129; do
  fresh; mkdir -p "$out_dir"; mkfifo "$out_dir/index.html"
  (cd "$run_dir" && HOME="$home" exec "$program" <"$work/in.ok" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 50); do [ -s "$run_dir/Exit.txt" ] && break; sleep 0.1; done
  sleep 0.3
  kill -s "${signal%:*}" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" = "${signal#*:}" ] || fail "SIG${signal%:*} while writing the page: status $status"
  complete_report "SIG${signal%:*} while writing the page"
  no_pictures "SIG${signal%:*} while writing the page"
done
set +m

# A program started with SIGHUP ignored (nohup) keeps ignoring it.
fresh; mkdir -p "$out_dir"; mkfifo "$out_dir/index.html"
(trap '' HUP; cd "$run_dir" && HOME="$home" exec "$program" <"$work/in.ok" >/dev/null 2>&1) &
pid=$!
for _ in $(seq 50); do [ -s "$run_dir/Exit.txt" ] && break; sleep 0.1; done
kill -s HUP "$pid"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "nohup: SIGHUP ended the run although it was ignored"
cat "$out_dir/index.html" >/dev/null  # let it write the page and finish
wait "$pid"
[ $? -eq 0 ] || fail "nohup: the run did not end normally"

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

  # --- 5: a read-only file system.
  fresh
  unshare -m bash -c '
    mount -t tmpfs tmpfs "$1" && cp "$2/8x8.fnt" "$2/hd.dat" "$1/" && mkdir "$1/home" &&
    mount -o remount,ro "$1" && cd "$1" && HOME="$1/home" "$3" <"$4" >/dev/null 2>"$5"
    echo $? >"$5.status"' _ "$run_dir" "$build" "$program" "$work/in.ok" "$work/err"
  [ "$(cat "$work/err.status")" = 5 ] || fail "read-only: status $(cat "$work/err.status")"
  grep -q '^Runtime error 5 at create "Exit.txt"\.$' "$work/err" || fail "read-only: $(cat "$work/err")"
else
  skip "full and read-only file systems need root and mount namespaces"
fi

if [ "$(id -u)" -eq 0 ]; then
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # --- 5: a working directory the user may not write to.
  fresh; chmod 555 "$run_dir"
  run "working directory not writable" 5 'create "Exit.txt"' "$work/in.ok" "${as_nobody[@]}"
  nothing_written "working directory not writable"
  # --- 5: an output folder the user may not write to.
  fresh; chmod 777 "$run_dir"; mkdir -p "$out_dir"; chmod 555 "$out_dir"
  run "output folder not writable" 5 'create ".*/index.html"' "$work/in.ok" "${as_nobody[@]}"
  complete_report "output folder not writable"
else
  skip "permission faults need root to run the program as another user"
fi

finish "all fault tests passed"
