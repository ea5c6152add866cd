#!/bin/bash
# What a user lives with from run to run: the documents folder of the desktop, -o, where the page
# is said to be, and a rerun from the figures.txt of the run before giving the very same bytes.
set -u
. "$(dirname "$0")/common.sh" "$@"
{ printf 'o\n'; seq 27; } >"$work/in"

run() {  # run [ARG...] < input: in a fresh working directory; sets status and last (line)
  make_run_dir "$work/run"
  (cd "$work/run" && HOME="$work/run/home" "$program" "$@" >"$work/out" 2>"$work/err")
  status=$?
  last=$(tail -n 1 "$work/out")
}
sums() { (cd "$1" && sha256sum $outputs 2>/dev/null); }

# --- The documents folder: user-dirs.dirs as a Russian desktop writes it, then the environment.
make_run_dir "$work/run"
mkdir -p "$work/run/home/.config"
printf '# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR="$HOME/Документы"\n' \
  >"$work/run/home/.config/user-dirs.dirs"
(cd "$work/run" && HOME="$work/run/home" "$program" <"$work/in" >"$work/out" 2>"$work/err")
[ -f "$work/run/home/Документы/Экономик/index.html" ] || fail "user-dirs: no page in ~/Документы"
[ -e "$work/run/home/Documents" ] && fail "user-dirs: a stray ~/Documents was made"
[ "$(tail -n 1 "$work/out")" = "$work/run/home/Документы/Экономик/index.html" ] ||
  fail "user-dirs: the path line is $(tail -n 1 "$work/out")"
make_run_dir "$work/run"
(cd "$work/run" && HOME="$work/run/home" XDG_DOCUMENTS_DIR="$work/run/docs" "$program" <"$work/in" >/dev/null 2>&1)
[ -f "$work/run/docs/Экономик/index.html" ] || fail "XDG_DOCUMENTS_DIR: no page there"

# --- -o DIR, relative or absolute, and the forms of the option.
run -o out <"$work/in"
[ "$status" = 0 ] && [ -f "$work/run/out/index.html" ] || fail "-o out: status $status, no page"
[ "$last" = "$work/run/out/index.html" ] || fail "-o out: the path line is not absolute: $last"
[ -e "$work/run/home/Documents" ] && fail "-o out: the documents folder was made"
run --output="$work/elsewhere" <"$work/in"
[ -f "$work/elsewhere/index.html" ] || fail "--output=DIR: no page there"
# Only the folder named is made, never one above it: the line names the folder, nothing is left.
run -o "$work/no/such/parent" <"$work/in"
[ "$status" = 3 ] || fail "-o into a missing parent: status $status"
[ "$(head -n 1 "$work/err")" = "Runtime error 3 at make folder \"$work/no/such/parent\"." ] ||
  fail "-o into a missing parent: the line is $(head -n 1 "$work/err")"
[ -e "$work/no" ] && fail "-o into a missing parent: a folder above it was made"
for args in "-o" "--bogus" "a b" "--output="; do
  # shellcheck disable=SC2086
  run $args </dev/null
  [ "$status" = 64 ] || fail "ekonomik $args: status $status, not the usage error 64"
done

# --- figures.txt: read back as a file argument or as standard input, the same bytes again.
run <"$work/in"
dir="$work/run/home/Documents/Экономик"
sums "$dir" >"$work/first.sum"
cp "$dir/figures.txt" "$work/figures.txt"
[ "$(head -n 1 "$work/figures.txt")" = $'o\r' ] || fail "figures.txt: the browser key is not first"
grep -q '^1  *Сырье и материалы'$'\r''$' "$work/figures.txt" || fail "figures.txt: no named first figure"
[ "$(wc -l <"$work/figures.txt")" = 28 ] || fail "figures.txt: not 28 lines"
for how in argument input; do
  make_run_dir "$work/run"
  if [ "$how" = argument ]; then
    (cd "$work/run" && HOME="$work/run/home" "$program" "$work/figures.txt" >/dev/null 2>&1)
  else
    (cd "$work/run" && HOME="$work/run/home" "$program" <"$work/figures.txt" >/dev/null 2>&1)
  fi
  sums "$dir" | cmp -s - "$work/first.sum" || fail "rerun from figures.txt as $how: other bytes"
done
# A rerun from the figures.txt in the output folder itself, which the run replaces.
(cd "$work/run" && HOME="$work/run/home" "$program" "$dir/figures.txt" >/dev/null 2>&1) ||
  fail "rerun from the output folder's own figures.txt failed"
sums "$dir" | cmp -s - "$work/first.sum" || fail "rerun from its own figures.txt: other bytes"
run "$work/missing.txt"
[ "$status" = 2 ] || fail "a figures file that is missing: status $status"

finish "living with it: folders, -o, the path line and the rerun from figures.txt"
