#!/usr/bin/env python3
"""The system calls of one run, as a C program that makes them and nothing else.

Reads what `strace -o LOG PROGRAM ...` wrote of a run and prints a C program making the same
calls in the same order: the same names in the same folders, the same flags, writes and reads of
the same sizes (zero bytes), the same syncs. Linked statically and run where the run ran, it is
what the run's file calls cost without the work between them: the program against it is the
cost of the program's own work, and it against the floor the cost of the calls beyond the
floor's. The calls the C library makes to start a process are left out, as the replay's own start
makes them.

Usage: replay.py LOG >replay.c
"""
import re
import sys

# The C library's own start and end (and its readlink of /proc/self/exe): the replay makes them
# itself.
STARTUP = {"execve", "brk", "arch_prctl", "set_tid_address", "set_robust_list", "rseq",
           "prlimit64", "getrandom", "mprotect", "exit_group", "mmap", "munmap"}

STRING = r'"(?:[^"\\]|\\.)*"(?:\.\.\.)?'

PROLOGUE = r"""#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static char bytes[1 << 17];

int main(void) {
  struct stat info;
  struct termios terminal;
  sigset_t all;
  sigfillset(&all);
  siginfo_t signal_info;
  const struct timespec no_wait = {0, 0};
  struct sigaction ignored = {0};
  ignored.sa_handler = SIG_IGN;"""


def call_of(name, args, strings):
    """The C statement of one call, from its name, its arguments (strings replaced by S) and
    its strings; None for a call this replay does not know."""
    s = [f'"{text}"' for text in strings]
    a = args
    statements = {
        "openat": lambda: f"openat({a[0]}, {s[0]}, {a[2]}, {a[3] if len(a) > 3 else '0'});",
        "newfstatat": lambda: f"fstatat({a[0]}, {s[0] if s else chr(34) * 2}, &info, {a[-1]});",
        "write": lambda: f"write({a[0]}, bytes, {a[-1]});",
        "read": lambda: f"read({a[0]}, bytes, {a[-1]});",
        "renameat": lambda: f"renameat({a[0]}, {s[0]}, {a[2]}, {s[1]});",
        "renameat2": lambda: f"renameat2({a[0]}, {s[0]}, {a[2]}, {s[1]}, {a[4]});",
        "unlinkat": lambda: f"unlinkat({a[0]}, {s[0]}, {a[2]});",
        "mkdirat": lambda: f"mkdirat({a[0]}, {s[0]}, {a[2]});",
        "fsync": lambda: f"fsync({a[0]});",
        "close": lambda: f"close({a[0]});",
        "sync_file_range": lambda: f"sync_file_range({a[0]}, {a[1]}, {a[2]}, {a[3]});",
        "flock": lambda: f"flock({a[0]}, {a[1]});",
        "readlink": lambda: f"readlink({s[0]}, bytes, {a[-1]});",
        "dup2": lambda: f"dup2({a[0]}, {a[1]});",
        "lseek": lambda: f"lseek({a[0]}, {a[1]}, {a[2]});",
        "ioctl": lambda: f"ioctl({a[0]}, TCGETS, &terminal);",
        "rt_sigaction": lambda: f"sigaction({a[0]}, &ignored, 0);",
        "rt_sigprocmask": lambda: "sigprocmask(SIG_BLOCK, &all, 0);",
        "rt_sigtimedwait": lambda: "sigtimedwait(&all, &signal_info, &no_wait);",
        "getpid": lambda: "getpid();",
        "geteuid": lambda: "geteuid();",
    }
    return statements[name]() if name in statements else None


def main():
    body = []
    for line in open(sys.argv[1], encoding="latin-1"):
        line = re.sub(r"^\d+ +", "", line.rstrip("\n"))
        call = re.match(r"(\w+)\((.*)\)\s+= ", line)
        if not call or call.group(1) in STARTUP or line.startswith('readlink("/proc/self/exe"'):
            continue
        name, text = call.groups()
        strings = [found[1:found.rindex('"')] for found in re.findall(STRING, text)]
        # Structures strace shows in braces are left out: the replay passes its own.
        text = re.sub(r"\{[^{}]*\}", "S", re.sub(STRING, "S", text))
        args = [arg.strip() for arg in text.split(",")]
        statement = call_of(name, args, strings)
        if statement is None:
            sys.exit(f"replay.py: no replay for {name}")
        body.append("  " + statement)
    print(PROLOGUE)
    print("\n".join(body))
    print("  return 0;\n}")


if __name__ == "__main__":
    main()
