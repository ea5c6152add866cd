#!/bin/bash
# The output folder in a folder shared by every user (a sticky, world-writable one such as /tmp),
# with another user trying to send the run's files elsewhere: a link of theirs at the -o path, a
# folder of theirs there, a lock on the user's folder, the folder swapped for a link while the run
# waits at its first question. The user runs as nobody, the other user is one made for the test
# with useradd; both need root.
set -u
. "$(dirname "$0")/common.sh" "$@"

if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  skip "another user needs root, useradd and setpriv"
  finish "skipped"
fi
case "${EMULATOR:-}" in
  *wine*) skip "Windows keeps owners in access lists, which this rule does not read"; finish "skipped" ;;
esac

other=ekonomik-e2e-other
id "$other" >/dev/null 2>&1 || useradd -M -r -s /usr/sbin/nologin "$other" || {
  skip "useradd failed"
  finish "skipped"
}
on_exit="userdel $other 2>/dev/null"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
as_other=(setpriv --reuid="$(id -u "$other")" --regid="$(id -g "$other")" --clear-groups)

chmod 755 "$work"
{ printf 'i\n'; seq 27; } >"$work/in.ok"
home="$work/home"       # the user's
shared="$work/shared"   # everybody's, as /tmp
run_dir="$home/run"

# A fresh home of the user's with a folder of theirs holding a page they keep, and the shared folder.
fresh() {
  rm -rf "$home" "$shared"
  mkdir -p "$home/important" "$home/elsewhere"
  make_run_dir "$run_dir"
  echo "the user's own page" >"$home/important/index.html"
  chown -R 65534:65534 "$home"
  mkdir "$shared" && chmod 1777 "$shared"
}
# run NAME STATUS LINE-PATTERN [ARGUMENTS...]: the program as the user.
run() {
  local name="$1" want="$2" line="$3"
  shift 3
  (cd "$run_dir" && HOME="$home" timeout 10 "${as_user[@]}" "$program" "$@" <"$work/in.ok" \
    >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want ($(cat "$work/err"))"
  [ "$want" -eq 0 ] && return 0
  head -n 1 "$work/err" | grep -qE "^Runtime error $want at $line\.$" ||
    fail "$name: error line \"$(cat "$work/err")\" does not match \"$line\""
  grep -qF "Ie (i)" "$work/out" && fail "$name: the first question was asked"
  return 0
}
untouched() {
  [ "$(cat "$home/important/index.html")" = "the user's own page" ] ||
    fail "$1: the user's own page was overwritten"
  [ "$(ls -A "$home/important")" = index.html ] || fail "$1: the user's folder holds $(ls -A "$home/important")"
}

# --- Refused, naming the step: another user's link in the shared folder to the user's own folder
# (the user's page would be overwritten), another user's folder there (the user's figures would be
# theirs to read and change), and another user's link on the way to the folder.
fresh; "${as_other[@]}" ln -s "$home/important" "$shared/out"
run "another user's link" 5 'open folder ".*/shared/out" \(a link of another user in a shared folder\)' -o "$shared/out"
untouched "another user's link"

fresh; "${as_other[@]}" mkdir -m 777 "$shared/out"
run "another user's folder" 5 'open folder ".*/shared/out" \(a folder of another user in a shared folder\)' -o "$shared/out"
[ -z "$(ls -A "$shared/out")" ] || fail "another user's folder: the run wrote $(ls -A "$shared/out") there"

fresh; "${as_other[@]}" ln -s "$home" "$shared/way"
run "another user's link on the way" 5 'open folder ".*/shared/way" \(a link of another user in a shared folder\)' -o "$shared/way/important"
untouched "another user's link on the way"

# The working directory: another user's folder in the shared folder.
fresh; "${as_other[@]}" mkdir -m 777 "$shared/work"; cp "$build/8x8.fnt" "$build/hd.dat" "$shared/work/"
(cd "$shared/work" && HOME="$home" timeout 10 "${as_user[@]}" "$program" <"$work/in.ok" >"$work/out" 2>"$work/err")
status=$?
[ "$status" = 5 ] || fail "another user's working directory: status $status ($(cat "$work/err"))"
grep -q '^Runtime error 5 at open folder "\." (a folder of another user in a shared folder)\.$' "$work/err" ||
  fail "another user's working directory: $(cat "$work/err")"
[ -e "$shared/work/Exit.txt" ] && fail "another user's working directory: Exit.txt written"

# --- Followed as before: the user's own link to a folder of the user's, and the user's own
# folder in the shared folder.
fresh; "${as_user[@]}" ln -s "$home/important" "$shared/mine"
run "the user's own link" 0 '' -o "$shared/mine"
grep -q '<html' "$home/important/index.html" 2>/dev/null || fail "the user's own link: the page is not where it leads"
fresh; "${as_user[@]}" mkdir "$shared/own"
run "the user's own folder" 0 '' -o "$shared/own"
[ -s "$shared/own/index.html" ] || fail "the user's own folder: no page in it"

# --- A lock on the user's folder itself, which anyone who may read it can take, keeps no run out.
fresh; mkdir "$home/out" && chown 65534:65534 "$home/out"
"${as_other[@]}" flock -n "$home/out" -c 'sleep 3' &
locker=$!
sleep 0.3
run "another user's lock on the folder" 0 '' -o "$home/out"
[ -s "$home/out/index.html" ] || fail "another user's lock on the folder: no page"
wait "$locker"

# --- The output folder swapped for a link to another folder while the run waits at its first
# question: the files go to the folder the run opened, where it now lies, not where the link leads,
# and the closing line says where they are.
fresh; mkdir "$home/out" && chown 65534:65534 "$home/out"
mkfifo "$work/keys"
(cd "$run_dir" && HOME="$home" exec "${as_user[@]}" "$program" -o "$home/out" <"$work/keys" \
  >"$work/out" 2>"$work/err") &
pid=$!
exec 3>"$work/keys"
for _ in $(seq 100); do grep -qF "Ie (i)" "$work/out" 2>/dev/null && break; sleep 0.05; done
grep -qF "Ie (i)" "$work/out" || fail "swap: the first question never came"
mv "$home/out" "$home/out.moved" && ln -s elsewhere "$home/out" && chown -h 65534:65534 "$home/out"
cat "$work/in.ok" >&3
exec 3>&-
wait "$pid" || fail "swap: status $? ($(cat "$work/err"))"
[ -s "$home/out.moved/index.html" ] || fail "swap: the page is not in the folder the run opened"
[ "$(tail -n 1 "$work/out")" = "$(realpath "$home/out.moved")/index.html" ] ||
  fail "swap: the closing line names $(tail -n 1 "$work/out"), not where the page is"
[ -z "$(ls -A "$home/elsewhere")" ] || fail "swap: the run wrote $(ls -A "$home/elsewhere") where the link leads"
rm "$work/keys"

finish "no other user could send the files elsewhere"
