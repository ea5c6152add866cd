#!/usr/bin/env python3
"""The terminal's cost of ekonomik, measured through a pseudo-terminal of 80x25.

- bytes written to the terminal per banner step, and the CPU time of the process, while it waits
  10 seconds for a figure with the banner running;
- the time from the Enter of the last figure to the farewell line on the terminal.

Usage: bench/terminal_cost.py BUILD-FOLDER
"""
import fcntl, os, pty, select, shutil, struct, sys, tempfile, termios, time

TICK_S = 65536 / 1193182
FIGURES = ["1000", "5"] + ["2"] * 11 + ["200", "400", "50", "10000", "120", "60", "0", "24",
                                         "12", "0", "36", "0", "48", "150"]


def read_for(fd, seconds):
    out, end = b"", time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0:
        if select.select([fd], [], [], left)[0]:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
    return out


def read_until(fd, marker, timeout=10):
    out, end = b"", time.monotonic() + timeout
    while marker not in out:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SystemExit(f"timed out waiting for {marker!r}")
        out += os.read(fd, 65536)
    return out


def cpu_ticks(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    build = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp()
    try:
        os.makedirs(f"{work}/home")
        for name in ("8x8.fnt", "hd.dat"):
            shutil.copy(f"{build}/{name}", work)
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(work)
            os.environ["HOME"] = f"{work}/home"
            os.execv(f"{build}/ekonomik", ["ekonomik"])
        read_until(fd, "Opera".encode())
        os.write(fd, b"i")
        read_until(fd, "(в fdd)".encode())
        read_for(fd, 0.5)

        ticks_per_second = os.sysconf("SC_CLK_TCK")
        c0, t0 = cpu_ticks(pid), time.monotonic()
        waited = read_for(fd, 10)
        c1, t1 = cpu_ticks(pid), time.monotonic()
        steps = (t1 - t0) / (2 * TICK_S)
        print(f"banner: {len(waited) / steps:.0f} bytes to the terminal per step "
              f"({len(waited)} bytes in {t1 - t0:.1f} s, {steps:.0f} steps; target at most 600)")
        cpu = (c1 - c0) / ticks_per_second
        print(f"waiting for a figure 10 s with the banner running: {cpu * 1000:.0f} ms of CPU, "
              f"{100 * cpu / (t1 - t0):.2f} % of one core (target under 0.5 %)")

        for figure in FIGURES[:-1]:  # echoed a character at a time, so not looked for whole
            os.write(fd, figure.encode() + b"\r")
            read_for(fd, 0.05)
        read_for(fd, 0.3)
        start = time.monotonic()
        os.write(fd, FIGURES[-1].encode() + b"\r")
        read_until(fd, "Бай!!!".encode())
        print(f"from the Enter of the last figure to the farewell: "
              f"{(time.monotonic() - start) * 1000:.1f} ms (target under 10 ms)")
        os.waitpid(pid, 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
