#!/bin/bash
# Runs the built program as a user would, figures piped in, and checks what it prints and leaves.
set -u
. "$(dirname "$0")/common.sh" "$@"

fresh() { make_run_dir "$work/run"; }

run() {  # run INPUT-FILE; sets status, out, err
  (cd "$work/run" && HOME="$work/run/home" "$program" <"$1" >"$work/out" 2>"$work/err")
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_status() { [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1 ($err)"; }

{ printf 'i\n'; seq 27; } >"$work/in.ok"

# A normal run prints every prompt in order and ends with the farewell.
fresh
run "$work/in.ok"
expect_status 0 "normal run"
for prompt in "Ie (i) или Opera" "Введите Сырье и материалы (в fdd) 1" "январь: 2" "декабрь: 13" \
  "Введите процент цеховых расходов (в fdd) 27"; do
  grep -qF -- "$prompt" "$work/out" || fail "normal run: no \"$prompt\""
done
# The farewell ends its line; the last line says where the page is.
[ "$(tail -n 2 "$work/out" | head -n 1)" = "$farewell" ] || fail "normal run: no farewell before the path"
[ "$(tail -n 1 "$work/out")" = "$work/run/home/Documents/Экономик/index.html" ] ||
  fail "normal run: the last line is not the page's path: $(tail -n 1 "$work/out")"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "normal run: no line end at the end"
[ "$(grep -o 'Введите' "$work/out" | wc -l)" -eq 9 ] || fail "normal run: not 9 Введите prompts"

[ -e "$work/run/Exit.txt" ] && fail "normal run: Exit.txt left behind"
page="$work/run/home/Documents/Экономик/index.html"
[ -f "$page" ] || fail "normal run: no index.html"
[ "$(grep -c '<h5>' "$page")" -eq 12 ] || fail "normal run: not 12 month headings on the page"
for picture in spol pv vr rp; do
  file="$work/run/home/Documents/Экономик/$picture.bmp"
  [ "$(stat -c %s "$file" 2>/dev/null)" = 26462 ] || fail "normal run: $picture.bmp not 26,462 bytes"
  # An independent decoder reads it as a 680 x 300 picture of one bit per pixel.
  if [ -x /usr/bin/identify ]; then
    /usr/bin/identify -format '%w %h %z' "$file" | grep -qx '680 300 1' ||
      fail "normal run: identify does not read $picture.bmp as 680 x 300 x 1"
  fi
done

# Equal values in every month (no equipment, the same waste) still give all four pictures.
fresh
{ printf 'o
100
'; for i in $(seq 12); do echo 2; done; printf '50
40
10
1200
'; seq 9 | sed 's/.*/0/'; echo 150; } >"$work/in.flat"
run "$work/in.flat"
expect_status 0 "flat series"
[ "$(ls "$work/run/home/Documents/Экономик/"*.bmp | wc -l)" -eq 4 ] || fail "flat series: not 4 pictures"

# An output folder that cannot be made stops with 3 at once, naming it; nothing is written.
fresh
rm -r "$work/run/home" && : >"$work/run/home"
run "$work/in.ok"
expect_status 3 "HOME a file"
grep -q '^Runtime error 3 at make folder ".*/run/home/Documents"\.$' <<<"$err" ||
  fail "HOME a file: line \"$err\""
grep -qF "Введите" "$work/out" && fail "HOME a file: the dialogue began"
[ -e "$work/run/Exit.txt" ] && fail "HOME a file: Exit.txt written"

# Error stops from typed figures and from the resource files.
fresh
rm "$work/run/hd.dat"
run "$work/in.ok"
expect_status 2 "hd.dat missing"
grep -q '^Runtime error 2 at open "hd.dat" (looked for in .*)\.$' <<<"$err" || fail "hd.dat missing: line \"$err\""
grep -qF "Введите" "$work/out" && fail "hd.dat missing: the dialogue began"

fresh
head -c 2047 "$build/8x8.fnt" >"$work/run/8x8.fnt"
run "$work/in.ok"
expect_status 100 "short 8x8.fnt"

# An endless input, or a line far longer than any answer: the run stops at once with 106, its
# memory bounded.
for input in /dev/zero "$work/in.huge"; do
  { printf 'i\n'; head -c 10000000 /dev/zero | tr '\0' '1'; printf '\n'; seq 26; } >"$work/in.huge"
  fresh
  (cd "$work/run" && HOME="$work/run/home" timeout 10 "$program" <"$input" >/dev/null 2>"$work/err")
  status=$?
  [ "$status" = 106 ] || fail "$input: status $status, not 106"
  grep -qF 'a line of more than 4096 characters' "$work/err" || fail "$input: $(head -c 300 "$work/err")"
done

# A figures file saved by an editor that puts a byte-order mark first: the key is still "i".
fresh
{ printf '\xEF\xBB\xBFi\n'; seq 27; } >"$work/in.bom"
run "$work/in.bom"
expect_status 0 "byte-order mark"
[ "$(head -n 1 "$work/run/home/Documents/Экономик/figures.txt")" = $'i\r' ] ||
  fail "byte-order mark: the browser key was not i"

fresh
{ printf 'o\n3,6\n'; seq 26; } >"$work/in.comma"
run "$work/in.comma"
expect_status 106 "3,6"
grep -qF 'Runtime error 106 at figure RawMaterials ("3,6").' <<<"$err" || fail "3,6: line \"$err\""

# Thousands parted by a blank or a no-break space are read as at the keyboard: the same seven
# files as the figures written whole.
docs="$work/run/home/Documents/Экономик"
fresh
{ printf 'o\n1200\n'; seq 2 26; printf '1500300   name\n'; } >"$work/in.whole"
run "$work/in.whole"
expect_status 0 "figures written whole"
rm -rf "$work/whole" && cp -r "$docs" "$work/whole"
fresh
{ printf 'o\n1 200\n'; seq 2 26; printf '1\xc2\xa0500 300   name\n'; } >"$work/in.grouped"
run "$work/in.grouped"
expect_status 0 "thousands parted"
for f in index.html spol.bmp pv.bmp vr.bmp rp.bmp figures.txt indicators.csv; do
  cmp -s "$docs/$f" "$work/whole/$f" || fail "thousands parted: $f differs from the whole figures'"
done

# A number after the figure would be dropped and the figure misread: 106, naming the line.
for line in "3.6 7" "1  200" "12 34"; do
  fresh
  { printf 'o\n%s\n' "$line"; seq 26; } >"$work/in.rest"
  run "$work/in.rest"
  expect_status 106 "$line"
  grep -qF "Runtime error 106 at figure RawMaterials (\"$line\")." <<<"$err" ||
    fail "$line: line \"$err\""
  [ -e "$docs/index.html" ] && fail "$line: a page was made"
done

fresh
{ printf 'o\n'; seq 10; } >"$work/in.short"
run "$work/in.short"
expect_status 100 "10 figures"
grep -qF 'the input ended' <<<"$err" || fail "10 figures: line \"$err\""

fresh
: >"$work/in.empty"
run "$work/in.empty"
expect_status 100 "empty input"

# Command-line conventions.
"$program" --help >/dev/null || fail "--help"
"$program" --version | grep -q '^ekonomik ' || fail "--version"
"$program" --bogus 2>/dev/null
[ $? -eq 64 ] || fail "unknown argument: not the usage error 64"
for option in --help --version; do
  "$program" $option >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 101 ] || fail "$option to a full disk: status $status"
  grep -q '^Runtime error 101 at console output\.$' "$work/err" || fail "$option: $(cat "$work/err")"
done

finish "all stream tests passed"
