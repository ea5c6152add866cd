#!/bin/bash
# A terminal that goes away mid-dialogue (its window closed) ends the run as a hang-up does,
# 129, with the temporary files removed, whichever comes first: the signal or the end of the
# input. Here no signal comes at all (the program is not the session's leader and its leader
# ignores the hang-up), so only the end of the input tells.
set -u
. "$(dirname "$0")/common.sh" "$@"
make_run_dir "$work/run"
status=$(cd "$work/run" && HOME="$work/run/home" TERM=xterm python3 - "$program" <<'PY'
import fcntl, os, pty, select, signal, struct, sys, termios, time
signal.signal(signal.SIGHUP, signal.SIG_IGN)  # the leader of the session survives the hang-up
master, slave = pty.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
os.setsid()
fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
child = os.fork()
if child == 0:
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # a background group taking the terminal
    os.tcsetpgrp(slave, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.execv(sys.argv[1], [sys.argv[1]])
seen = b""
deadline = time.time() + 10
while b"Opera" not in seen and time.time() < deadline:
    if select.select([master], [], [], 0.2)[0]:
        seen += os.read(master, 4096)
os.write(master, b"i")
time.sleep(0.5)
os.close(master)
os.close(slave)
_, status = os.waitpid(child, 0)
print(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
PY
)
[ "$status" = 129 ] || fail "a terminal gone mid-dialogue: status $status, not 129"
ls -A "$work/run" | grep -q '\.tmp$' && fail "a temporary file stayed: $(ls -A "$work/run")"
finish "a terminal gone mid-dialogue ends the run as a hang-up"
