#!/bin/bash
# Drives the real program in an 80x25 tmux pane as a user would and reads the screen back.
set -u
. "$(dirname "$0")/common.sh" "$@"
. "$(dirname "$0")/pane.sh" ekonomik-test 100  # each wait up to 10 seconds

# A shell in a fresh 80x25 pane, in a working directory with both resource files. The wrapper
# keeps the terminal settings before and after, and the exit status.
start() {  # start [COLUMNSxROWS] [REDIRECTION] [TEXT TO WAIT FOR]
  local size="${1:-80x25}" input="${2:-}" first="${3-Ie (i)}"
  make_run_dir "$work/run"
  # The trap keeps the wrapper going when Ctrl-C ends the program; the program itself starts
  # with the default action, as from any shell.
  cat >"$work/run/go.sh" <<SH
trap : INT
echo \$\$ > wrapper.pid
stty -a > before; env HOME="$work/run/home" ${TERM_FOR_RUN:+TERM=$TERM_FOR_RUN} ${NO_COLOR:+NO_COLOR=$NO_COLOR} "$program" $input; echo \$? > status; stty -a > after
SH
  # A server of its own for every run, so that no run meets the end of the one before.
  tmux_ kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="ekonomik-test-$$-$runs"
  tmux_ new-session -d -s s -x "${size%x*}" -y "${size#*x}" -c "$work/run" \
    "env PS1='\$ ' bash --norc --noprofile"
  sleep 0.3
  keys "clear; ${WRAPPER_SHELL:-bash} go.sh" Enter
  if [ -n "$first" ]; then wait_for "$first" "start"; else sleep 0.5; fi
}


# The program of this pane: the child of its wrapper script, whatever else runs on the machine.
program_pid() { pgrep -P "$(cat "$work/run/wrapper.pid")" -f "${native_program:-$program}"; }

type_figures() { for f in "$@"; do keys "$f" Enter; done; }
mapfile -t FIGURES < <(example_figures | tail -n +2)

# --- A whole run: question, window, banner, scrolling, farewell.
start
[ "$(row 1)" = "Ie (i) или Opera (любая другая кнопка???):" ] || fail "question: row 1 is \"$(row 1)\""
keys i
wait_for "Введите Сырье и материалы (в fdd)" "dialogue"
screen | grep -qF "Ie (i)" && fail "the question did not vanish"
[ "$(row 2)" = " Введите Сырье и материалы (в fdd)" ] || fail "first prompt: row 2 is \"$(row 2)\""

# The banner: the same 80 characters on rows 1 and 25, light blue and yellow, moving left.
sleep 0.5
shot=$(screen)
top=$(sed -n 1p <<<"$shot")
[ "${#top}" -eq 80 ] || fail "banner: row 1 holds ${#top} characters"
[ "$top" = "$(sed -n 25p <<<"$shot")" ] || fail "banner: rows 1 and 25 differ"
banner="Скажи спасибо Зыну!!! Да кстати все это дело ищи в своих документах. Если тебе понравилась эта прога можешь ее себе купить (дай Зыну бабок). Если надо будет еще где помочь, то я спец по девушкам :)!!! Не злоупотребляй добром делай все сам. "
ring="$banner$banner"
position() { local prefix="${ring%%"$1"*}"; echo "${#prefix}"; }
case "$ring" in *"$top"*) ;; *) fail "banner: row 1 is not a window of the text: \"$top\"" ;; esac
screen_colours | sed -n 1p | grep -q $'\e\\[94m' || fail "banner: row 1 not light blue"
screen_colours | sed -n 25p | grep -q $'\e\\[93m' || fail "banner: row 25 not yellow"
before=$(position "$top")
sleep 1
after=$(position "$(row 1)")
moved=$(((after - before + 240) % 240))
[ "$moved" -ge 8 ] && [ "$moved" -le 10 ] || fail "banner: moved $moved positions in a second"

# The program uses next to no CPU while it waits for a figure.
pid=$(program_pid)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(cpu)
sleep 5
c1=$(cpu)
# (A build with sanitizers spends more; its time says nothing of the program's.)
if [ -z "${EKONOMIK_INSTRUMENTED:-}" ] && [ $((c1 - c0)) -gt 5 ]; then
  fail "waiting: $((c1 - c0)) clock ticks of CPU in 5 seconds"
fi

# Figures typed while the banner scrolls; the prompts scroll inside rows 2-24.
type_figures "${FIGURES[@]:0:26}"
wait_for "декабрь: 48" "the figures"
for r in $(seq 2 24); do
  line=$(row "$r")
  [ -z "$line" ] || [ "${line:0:1}" = " " ] || fail "row $r: something in column 1: \"$line\""
  [ "${#line}" -le 79 ] || fail "row $r: something in column 80: \"$line\""
done
row 2 | grep -qF "Введите Сырье" && fail "the window did not scroll"
shot=$(screen)
[ "$(sed -n 1p <<<"$shot")" = "$(sed -n 25p <<<"$shot")" ] || fail "banner disturbed by the dialogue"
type_figures 150
finished "whole run"
sleep 0.3
[ "$(cat "$work/run/status")" = 0 ] || fail "whole run: status $(cat "$work/run/status")"
# The farewell at the top-left, the page's path on the next row, the shell's prompt after it.
[ "$(row 1)" = "$farewell" ] || fail "farewell: row 1 is \"$(row 1)\""
[ "$(row 2)" = "$work/run/home/Documents/Экономик/index.html" ] || fail "farewell: row 2 is \"$(row 2)\""
[ "$(row 3)" = '$' ] || fail "farewell: the prompt is not on row 3: \"$(row 3)\""
[ -z "$(screen | sed -n '4,25p' | tr -d ' \n')" ] || fail "farewell: the screen is not blank"
cmp -s "$work/run/before" "$work/run/after" || fail "whole run: stty -g changed"
page="$work/run/home/Documents/Экономик/index.html"
grep -qF "1000,0" "$page" 2>/dev/null || fail "whole run: no page with the figures"
whole_run_page=$(sha256sum <"$page")

# --- A typo is asked again, with a hint, the banner running; figures from a file still stop (below).
# A figure typed as a Russian user types it (a decimal comma, thousands parted by a blank) is no
# typo: it is kept as the same number in the program's own form, and the page is the same.
start
keys i
wait_for "Введите Сырье" "typo run"
for typo in "12 34" "3,6 7" "1e39"; do
  type_figures "$typo"
  sleep 0.3
done
[ "$(screen | grep -c 'Еще раз')" -eq 3 ] || fail "typo run: not three hints"
screen | grep -qF "Слишком большое число" || fail "typo run: no hint for a number too large"
[ "$(screen | grep -c 'Введите Сырье и материалы (в fdd)')" -eq 4 ] || fail "typo run: the prompt was not asked again"
type_figures "1 000" "5,0" "${FIGURES[@]:2}"
finished "typo run"
[ "$(cat "$work/run/status")" = 0 ] || fail "typo run: status $(cat "$work/run/status")"
figures="$work/run/home/Documents/Экономик/figures.txt"
sed -n 2p "$figures" | grep -q '^1000 ' || fail "typo run: figures.txt does not hold 1000"
sed -n 3p "$figures" | grep -q '^5\.0 ' || fail "typo run: figures.txt does not hold 5.0"
[ "$(sha256sum <"$work/run/home/Documents/Экономик/index.html")" = "$whole_run_page" ] ||
  fail "typo run: 1 000 and 5,0 did not give the page of 1000 and 5"

# --- An error stop restores the terminal; its line and its advice stay in the window.
start
keys i
wait_for "Введите Сырье" "error run"
type_figures "${FIGURES[@]:0:12}" 1e38
type_figures "${FIGURES[@]:13}"
finished "error run"
[ "$(cat "$work/run/status")" = 205 ] || fail "error run: status $(cat "$work/run/status")"
screen | grep -qF 'Runtime error 205 at formula' || fail "error run: no error line"
screen | grep -qF 'Число слишком велико' || fail "error run: no advice"
cmp -s "$work/run/before" "$work/run/after" || fail "error run: stty -a changed"

# --- Ctrl-C in the middle of the dialogue.
start
keys i
wait_for "Введите Сырье" "Ctrl-C run"
type_figures 1000 5
keys C-c
finished "Ctrl-C run"
[ "$(cat "$work/run/status")" = 130 ] || fail "Ctrl-C run: status $(cat "$work/run/status")"
cmp -s "$work/run/before" "$work/run/after" || fail "Ctrl-C run: stty -g changed"

# --- Signals whose default ends a process, in the middle of the dialogue: the terminal is put
# back and the banner stops. SIGUSR1, SIGUSR2 and SIGALRM come to a run started from dash. A
# crash signal sent by another process ends the run like the others, through the same stop.
for signal in TERM:143:bash HUP:129:bash USR1:138:dash USR2:140:dash ALRM:142:dash SEGV:139:bash \
  ABRT:134:dash; do
  name="SIG${signal%%:*}" want="${signal#*:}" want="${want%:*}"
  WRAPPER_SHELL="${signal##*:}" start
  keys i
  wait_for "Введите Сырье" "$name run"
  type_figures 1000 5
  wait_for "февраль:" "$name run"
  kill -s "${signal%%:*}" "$(program_pid)"
  finished "$name run"
  [ "$(cat "$work/run/status")" = "$want" ] || fail "$name run: status $(cat "$work/run/status")"
  cmp -s "$work/run/before" "$work/run/after" || fail "$name run: stty -a changed"
  sleep 0.3
  shot=$(screen)
  sleep 0.5
  [ "$shot" = "$(screen)" ] || fail "$name run: the screen still changes (banner)"
done

# --- A resize mid-dialogue, 80x25 to 60x20 and back: what fits is shown meanwhile, the figure
# typed then is not lost, and the end is the same screen and the same page as without it.
for resize in no yes; do
  start
  keys i
  wait_for "Введите Сырье" "resize run"
  type_figures "${FIGURES[@]:0:3}"
  wait_for "февраль: 2" "resize run"
  if [ "$resize" = yes ]; then
    tmux_ resize-window -t s -x 60 -y 20
    sleep 0.5
    [ "$(row 2)" = " Введите Сырье и материалы (в fdd) 1000" ] || fail "resize run: at 60x20 row 2 is \"$(row 2)\""
    [ "$(screen | wc -l)" -eq 20 ] || fail "resize run: not 20 rows"
  fi
  type_figures "${FIGURES[@]:3:1}"
  [ "$resize" = yes ] && tmux_ resize-window -t s -x 80 -y 25
  wait_for "март: 2" "resize run"
  sleep 0.5
  shot=$(screen | sed -n '2,24p')
  type_figures "${FIGURES[@]:4}"
  finished "resize run"
  [ "$(cat "$work/run/status")" = 0 ] || fail "resize run: status $(cat "$work/run/status")"
  if [ "$resize" = no ]; then
    plain_shot="$shot"
    cp "$page" "$work/page.plain"
  else
    [ "$shot" = "$plain_shot" ] || fail "resize run: the screen differs from the run without a resize"
    cmp -s "$page" "$work/page.plain" || fail "resize run: the page differs from the run without a resize"
  fi
done

# --- An arrow as the browser answer gives the narrow page and leaves nothing in the first input;
# a Cyrillic letter rubbed out with Backspace leaves the number.
start
keys Left
wait_for "Введите Сырье" "arrow run"
[ "$(row 2)" = " Введите Сырье и материалы (в fdd)" ] || fail "arrow run: stray input \"$(row 2)\""
keys "ш" BSpace
type_figures 1000 "${FIGURES[@]:1}"
finished "arrow run"
[ "$(cat "$work/run/status")" = 0 ] || fail "arrow run: status $(cat "$work/run/status")"
iconv -f cp1251 -t utf-8 "$page" | tr -d '\r' | grep -q "^Сс.м\`=1000,0\*(1+0,025)=1025,0 \+(1.1)$" ||
  fail "arrow run: the figure is not 1000 on the page"
line=$(iconv -f cp1251 -t utf-8 "$page" | tr -d '\r' | grep -m1 "^Пр.н.=")
[ "${#line}" -eq 73 ] && [ "${line:68:1}" = "(" ] ||
  fail "arrow run: page line not laid out for 75 (\"(\" in column 69): $line"

# --- Ctrl-Z hands the terminal back to the shell; fg takes it again and repaints the screen.
# (ThreadSanitizer's own signal handling does not stop the process on a SIGTSTP it raises.)
case "${EKONOMIK_INSTRUMENTED:-}" in
  *thread*) skip "Ctrl-Z under ThreadSanitizer" ;;
  *)
    start
    keys i
    wait_for "Введите Сырье" "Ctrl-Z run"
    type_figures 1000 5
    keys C-z
    wait_for "Stopped" "Ctrl-Z run"
    keys "stty -a > stopped" Enter
    sleep 0.3
    cmp -s "$work/run/before" "$work/run/stopped" || fail "Ctrl-Z run: the terminal was not restored"
    keys "clear" Enter
    for _ in $(seq 50); do screen | grep -qF "январь: 5" || break; sleep 0.1; done
    keys "fg" Enter
    wait_for "январь: 5" "Ctrl-Z run: repaint"
    type_figures "${FIGURES[@]:2}"
    finished "Ctrl-Z run"
    [ "$(cat "$work/run/status")" = 0 ] || fail "Ctrl-Z run: status $(cat "$work/run/status")"
    ;;
esac

# --- Figures from a file with the screen on the terminal: each line shown as if typed.
printf '%s\n' i "${FIGURES[@]:0:26}" "3,6" >"$work/figures"
start 80x25 "< $work/figures" "Runtime error 106"
finished "file input"
[ "$(cat "$work/run/status")" = 106 ] || fail "file input: status $(cat "$work/run/status")"
screen | grep -qF " декабрь: 48" || fail "file input: the figures were not shown"
screen | grep -qF "Введите процент цеховых расходов (в fdd) 3,6" || fail "file input: no echo"

# --- A terminal too small for the screen: one line, then plain prompts, the key without Enter.
start 70x20 "" "терминал меньше 80x25"
keys i
wait_for "Введите Сырье" "small terminal"
type_figures "${FIGURES[@]}"
finished "small terminal"
[ "$(cat "$work/run/status")" = 0 ] || fail "small terminal: status $(cat "$work/run/status")"
cmp -s "$work/run/before" "$work/run/after" || fail "small terminal: stty -g changed"

# --- TERM=dumb: the plain form, without a single escape sequence, where a person's typo is still
# asked again; NO_COLOR: the screen without colours.
TERM_FOR_RUN=dumb start
keys i
wait_for "Введите Сырье" "TERM=dumb"
case "$(row 1)" in "Ie (i) или Opera (любая другая кнопка???): Введите Сырье"*) ;;
  *) fail "TERM=dumb: not the plain form: row 1 is \"$(row 1)\"" ;; esac
screen_colours | grep -q $'\e\\[' && fail "TERM=dumb: escape sequences on the screen"
type_figures "12abc"
wait_for "Еще раз" "TERM=dumb typo"
type_figures "${FIGURES[@]}"
finished "TERM=dumb"
[ "$(cat "$work/run/status")" = 0 ] || fail "TERM=dumb: status $(cat "$work/run/status")"
NO_COLOR=1 start
keys i
wait_for "Введите Сырье" "NO_COLOR"
sleep 0.5
screen_colours | grep -q $'\e\\[9[0-9]m\|\e\\[3[0-7]m' && fail "NO_COLOR: colours on the screen"
[ "$(row 1)" = "$(row 25)" ] || fail "NO_COLOR: no banner"
keys C-c
finished "NO_COLOR"

# --- Output to a file, keyboard on the terminal: the key without Enter, the lines with the
# terminal's own echo, the text in the file.
start 80x25 "> $work/run/log" ""
keys i
sleep 0.3
type_figures "${FIGURES[@]}"
finished "output to a file"
[ "$(cat "$work/run/status")" = 0 ] || fail "output to a file: status $(cat "$work/run/status")"
grep -qF "Введите Сырье и материалы (в fdd)" "$work/run/log" || fail "output to a file: no prompts"
grep -qF "$farewell" "$work/run/log" || fail "output to a file: no farewell"
grep -q $'\e' "$work/run/log" && fail "output to a file: escape sequences in the file"
screen | grep -qF "10000" || fail "output to a file: the typed figures were not echoed"
cmp -s "$work/run/before" "$work/run/after" || fail "output to a file: stty -g changed"

finish "all tmux tests passed"
