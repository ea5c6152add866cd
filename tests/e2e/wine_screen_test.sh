#!/bin/bash
# The Windows program's screen as a Windows user sees it: the mingw build under wine in an 80x25
# tmux pane with TERM unset (a Windows console sets none), typed at as a user would, the screen
# read back. Its page and other files are compared with those of this machine's build.
# Usage: wine_screen_test.sh PROGRAM.exe MINGW-BUILD NATIVE-PROGRAM
set -u
unset EMULATOR  # the program is run through wine here, in the pane
. "$(dirname "$0")/common.sh" "$(realpath "$1")" "$(realpath "$2")"
native="$(realpath "$3")"
wine="$(realpath "$(dirname "$0")/../../cmake/wine-run.sh")"

# The build folder's own prefix, which wine-run.sh would take for a program inside it: made once,
# and its Documents a folder of its own, where the page goes.
export WINEPREFIX="$build/wine"
"$wine" cmd /c exit >/dev/null 2>&1 || { echo "FAIL: wine does not start"; exit 1; }
documents=$(ls -d "$WINEPREFIX"/drive_c/users/*/Documents | grep -v /Public/)
[ -d "$documents" ] && [ ! -L "$documents" ] || fail "the prefix's Documents is not a folder of its own"
user=$(basename "$(dirname "$documents")")
folder="$documents/Экономик"

. "$(dirname "$0")/pane.sh" ekonomik-wine 200  # wine is slower: each wait up to 20 seconds

# The program in a fresh pane (80x25 unless told) from a working directory with both resource
# files, TERM unset; the wrapper keeps the exit status and the terminal's settings before and after.
start() {  # start [COLUMNSxROWS] [TEXT TO WAIT FOR] [RESOURCE FILE CUT SHORT]
  local size="${1:-80x25}" first="${2:-Ie (i)}"
  make_run_dir "$work/run"
  [ -z "${3:-}" ] || truncate -s 100 "$work/run/$3"
  rm -rf "$folder"
  cat >"$work/run/go.sh" <<SH
stty -a > before; env -u TERM "$wine" "$program"; echo \$? > status; stty -a > after
SH
  tmux_ kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="ekonomik-wine-$$-$runs"
  tmux_ new-session -d -s s -x "${size%x*}" -y "${size#*x}" -c "$work/run" \
    "bash --norc --noprofile go.sh; sleep 600"
  wait_for "$first" "start"
}


mapfile -t FIGURES < <(example_figures | tail -n +2)
type_figures() { for f in "$@"; do keys "$f" Enter; done; }

# --- A whole run: an arrow answers the question; the window, the banner, editing, a typo asked
# again, the farewell, the path and the wait for a key.
start
[ "$(row 1)" = "Ie (i) или Opera (любая другая кнопка???):" ] || fail "question: row 1 is \"$(row 1)\""
keys Left
wait_for "Введите Сырье и материалы (в fdd)" "arrow answer"
screen | grep -qF "Ie (i)" && fail "the question did not vanish"
[ "$(row 2)" = " Введите Сырье и материалы (в fdd)" ] || fail "first prompt: row 2 is \"$(row 2)\""
[ "$(cursor)" = "1,35" ] || fail "first prompt: the cursor is at $(cursor), not after the prompt"

# The banner: the same 80 characters on rows 1 and 25, light blue and yellow, moving left.
# A console paints the two rows in two calls, which wine sends to the terminal one by one: a
# screen read between them is taken again.
banner_shot() {
  for _ in $(seq 10); do
    shot=$(screen)
    [ "$(sed -n 1p <<<"$shot")" = "$(sed -n 25p <<<"$shot")" ] && return 0
    sleep 0.02
  done
  return 1
}
sleep 0.5
banner_shot || fail "banner: rows 1 and 25 differ"
top=$(sed -n 1p <<<"$shot")
[ "${#top}" -eq 80 ] || fail "banner: row 1 holds ${#top} characters"
banner="Скажи спасибо Зыну!!! Да кстати все это дело ищи в своих документах. Если тебе понравилась эта прога можешь ее себе купить (дай Зыну бабок). Если надо будет еще где помочь, то я спец по девушкам :)!!! Не злоупотребляй добром делай все сам. "
ring="$banner$banner"
position() { local prefix="${ring%%"$1"*}"; echo "${#prefix}"; }
case "$ring" in *"$top"*) ;; *) fail "banner: row 1 is not a window of the text: \"$top\"" ;; esac
colours=$(tmux_ capture-pane -p -e -t s)
sed -n 1p <<<"$colours" | grep -q $'\e\\[94m' || fail "banner: row 1 not light blue"
sed -n 25p <<<"$colours" | grep -q $'\e\\[93m' || fail "banner: row 25 not yellow"
before=$(position "$top")
sleep 1
banner_shot
moved=$((($(position "$(sed -n 1p <<<"$shot")") - before + 240) % 240))
[ "$moved" -ge 7 ] && [ "$moved" -le 11 ] || fail "banner: moved $moved positions in a second"

# Typing, a Cyrillic letter and Backspace: the line as it is left, the cursor after it.
keys 1 2 "ш"
wait_for "(в fdd) 12ш" "typing"
keys BSpace BSpace 0 0 0
wait_for "(в fdd) 1000" "Backspace"
[ "$(row 2)" = " Введите Сырье и материалы (в fdd) 1000" ] || fail "Backspace: row 2 is \"$(row 2)\""
[ "$(cursor)" = "1,39" ] || fail "Backspace: the cursor is at $(cursor)"
keys Enter
# A typo: its hint, and the month asked again.
type_figures "3,6 7"
wait_for "Еще раз" "typo"
[ "$(screen | grep -c '^ январь:')" -eq 2 ] || fail "typo: January was not asked again"
type_figures "${FIGURES[@]:1:25}"
wait_for "декабрь: 48" "the figures"
for r in $(seq 2 24); do
  line=$(row "$r")
  [ -z "$line" ] || [ "${line:0:1}" = " " ] || fail "row $r: something in column 1: \"$line\""
  [ "${#line}" -le 79 ] || fail "row $r: something in column 80: \"$line\""
done
type_figures "${FIGURES[@]:26}"
wait_for "Enter - открыть страницу, другая клавиша - закрыть окно..." "the wait for a key"
[ "$(row 1)" = "$farewell" ] || fail "farewell: row 1 is \"$(row 1)\""
[ "$(row 2)" = "C:\\users\\$user\\Documents\\Экономик\\index.html" ] ||
  fail "farewell: row 2 is \"$(row 2)\""
# The wait stands apart, a row below, and offers the page.
[ "$(row 4)" = 'Enter - открыть страницу, другая клавиша - закрыть окно...' ] ||
  fail "farewell: row 4 is \"$(row 4)\""
[ -z "$(screen | sed -n '3p;5,25p' | tr -d ' \n')" ] || fail "farewell: the screen is not blank"
[ "$failures" -eq 0 ] || screen | sed 's/^/  | /'
sleep 0.3
[ -s "$work/run/status" ] && fail "the program ended without the key"
keys x
finished "whole run"
[ "$(cat "$work/run/status")" = 0 ] || fail "whole run: status $(cat "$work/run/status")"
cmp -s "$work/run/before" "$work/run/after" || fail "whole run: the terminal's settings changed"

# The same bytes as this machine's build, from the figures the run wrote down.
make_run_dir "$work/native"
(cd "$work/native" && "$native" -o "$work/native/out" "$folder/figures.txt" >/dev/null 2>&1) ||
  fail "the native run on the figures written failed"
for f in $outputs; do
  cmp -s "$folder/$f" "$work/native/out/$f" || fail "whole run: $f differs from the native build's"
done
head -n 2 "$folder/figures.txt" | tr -d '\r' | sed -n 1p | grep -qx o ||
  fail "whole run: the arrow did not give the narrow page"

# --- Escape (wine gives it no character) answers the question; Ctrl-C ends the run with 130.
start
keys Escape
wait_for "Введите Сырье" "Escape answer"
type_figures 1000 5
wait_for "февраль:" "Ctrl-C run"
keys C-c
finished "Ctrl-C run"
[ "$(cat "$work/run/status")" = 130 ] || fail "Ctrl-C run: status $(cat "$work/run/status")"
cmp -s "$work/run/before" "$work/run/after" || fail "Ctrl-C run: the terminal's settings changed"
sleep 0.3
shot=$(screen)
sleep 0.5
[ "$shot" = "$(screen)" ] || fail "Ctrl-C run: the screen still changes (banner)"

# --- A console smaller than 80x25: one line, then the plain form, its text and a typo's hint in
# readable Cyrillic, whatever the console's code page.
start 70x20 "терминал меньше 80x25"
keys i
wait_for "Введите Сырье" "small console"
case "$(row 2)" in "Ie (i) или Opera (любая другая кнопка???): Введите Сырье"*) ;;
  *) fail "small console: not the plain form: row 2 is \"$(row 2)\"" ;; esac
type_figures "3,6 7"
wait_for "Нужно одно число, например 3,6 или 1 200. Еще раз." "small console: the hint"
keys C-c
finished "small console"
[ "$(cat "$work/run/status")" = 130 ] || fail "small console: status $(cat "$work/run/status")"
# An error line and its advice, on the screen and in the plain form alike; the window is the
# program's own, so it waits for a key before it closes, that the line can be read.
for size in 80x25 70x20; do
  start "$size" "Runtime error 100" 8x8.fnt
  wait_for "Нажмите любую клавишу..." "a short font ($size): the wait"
  [ -s "$work/run/status" ] && fail "a short font ($size): the window closed before a key"
  keys x
  finished "a short font ($size)"
  [ "$(cat "$work/run/status")" = 100 ] || fail "a short font ($size): status $(cat "$work/run/status")"
  screen | grep -qF 'Файл короче, чем нужно, или ввод кончился раньше всех 27 чисел.' ||
    fail "a short font ($size): no advice"
done

finish "all wine screen tests passed"
