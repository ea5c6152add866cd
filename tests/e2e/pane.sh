# A tmux pane of the screen tests' own, sourced after common.sh as: . pane.sh SOCKET-PREFIX
# [TENTHS]: the program is typed at and read back there; TENTHS bounds each wait, in tenths of a
# second. A test's start() makes the pane (session "s") with a new server on "$socket".
runs=0
socket="$1-$$-0"
wait_tenths="${2:-100}"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
on_exit='tmux_ kill-server 2>/dev/null'
screen() { tmux_ capture-pane -p -t s; }
screen_colours() { tmux_ capture-pane -p -e -t s; }
row() { screen | sed -n "${1}p"; }
keys() { tmux_ send-keys -t s "$@"; }
cursor() { tmux_ display -p -t s '#{cursor_y},#{cursor_x}'; }  # 0-based

wait_for() {  # wait_for TEXT WHAT: until the screen shows the text
  for _ in $(seq "$wait_tenths"); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "$2: \"$1\" never appeared"
  screen | sed 's/^/  | /'
  return 1
}

finished() {  # finished WHAT: waits for the status file the run's wrapper writes
  for _ in $(seq "$wait_tenths"); do [ -s "$work/run/status" ] && return 0; sleep 0.1; done
  fail "$1: the program did not end"
  return 1
}
