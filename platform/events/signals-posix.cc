#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/events/signals.h"
#include "platform/process/error_stop.h"

namespace platform {
namespace {

// Every signal whose default action ends the process and that comes from outside (kill, the
// terminal, a timer of another program); the real-time signals are added at start.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

bool Ending(int signal_number) {
  for (int n : kEndingSignals)
    if (n == signal_number) return true;
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
}

bool Ignored(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// The signals the program takes, fixed at start: blocked and waited for, never given a handler.
sigset_t HandledSet() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int n = 1; n < NSIG; ++n)
      if (Ending(n)) sigaddset(&s, n);
    sigaddset(&s, SIGTSTP);
    sigaddset(&s, SIGCONT);
    sigaddset(&s, SIGWINCH);
    return s;
  }();
  return set;
}

// A signal the program was started with ignored (nohup, a background job of a script) stays
// ignored. The program leaves how these are handled as it found them, so one ignored at start is
// still ignored when it comes, and is asked about then, not each of them at start.
bool IgnoredSinceStart(int signal_number) {
  return (Ending(signal_number) || signal_number == SIGTSTP) && Ignored(signal_number);
}

// Dies of the signal with its default action, so that the shell sees 128 + signal.
void RaiseDefault(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal_number);
  pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

void StopAndContinue() {
  SuspendConsole();
  RaiseDefault(SIGTSTP);  // returns when the process is continued
  ResumeConsole();
}

// A crash signal sent by another process (kill -SEGV) is a request to end like any other, not a
// crash: its handler hands it to the signal thread, where the cleanups may run, queued as this
// signal with the crash signal's number as its value.
const int kForwardedCrash = SIGRTMAX;
sigset_t taken_signals;  // HandledSet(), kept for the crash handler before it is installed

bool IsCrash(int signal_number) {
  for (int n : kCrashSignals)
    if (n == signal_number) return true;
  return false;
}

// The signal to end by: the one taken, or the crash signal it carries.
int EndingSignal(const siginfo_t& info) {
  if (info.si_signo == kForwardedCrash && info.si_code == SI_QUEUE && info.si_pid == getpid() &&
      IsCrash(info.si_value.sival_int))
    return info.si_value.sival_int;
  return info.si_signo;
}

void TakeSignal(const siginfo_t& info) {
  const int signal_number = EndingSignal(info);
  if (IgnoredSinceStart(signal_number)) return;
  if (signal_number == SIGTSTP) {
    StopAndContinue();
  } else if (signal_number == SIGCONT) {
    ResumeConsole();  // continued after a stop that did not come through Ctrl-Z
  } else if (signal_number == SIGWINCH) {
    ResizeConsole();
  } else {
    EndBySignal(signal_number);
    WriteClosingLineOnStop();
    RaiseDefault(signal_number);
  }
}

void WaitForSignals() {
  const sigset_t set = HandledSet();
  for (;;) {
    siginfo_t info{};
    if (sigwaitinfo(&set, &info) >= 0) TakeSignal(info);
  }
}

// The signals that came since the last look, taken on the main flow without waiting.
void TakePendingSignals() {
  const sigset_t set = HandledSet();
  const timespec no_wait{};
  siginfo_t info{};
  while (sigtimedwait(&set, &info, &no_wait) >= 0) TakeSignal(info);
}

// Whether the run can be kept waiting on someone else: for its input, by anything but a regular
// file or a device other than a terminal (/dev/null); for its output, by a terminal (held by
// Ctrl-S). A pipe takes all the program writes (a few kilobytes) without waiting.
bool InputCanWait(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;  // closed: every use of it fails at once
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return false;
  return !S_ISCHR(status.st_mode) || isatty(fd);
}

bool OutputCanWait(int fd) { return isatty(fd); }

std::atomic<bool> watching{false};

void OnCrash(int signal_number, siginfo_t* info, void*) {
  // si_code 0 or below: sent by a process (kill, sigqueue, tgkill), not raised by a fault.
  if (info && info->si_code <= 0 && info->si_pid != getpid() &&
      sigismember(&taken_signals, kForwardedCrash) == 1) {
    sigval value{};
    value.sival_int = signal_number;
    if (sigqueue(getpid(), kForwardedCrash, value) == 0) return;
  }
  RestoreTerminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

// Where a run may wait on someone, a thread waits for its signals, so that one ends it at any
// instant; a run that cannot wait is over in milliseconds and takes them where it may stop, which
// spares every run the start and end of a thread (about half a millisecond).
void HandleSignals() {
  sigset_t set = HandledSet();
  // Blocked, SIGTTOU lets the terminal be put back even when the shell has already taken it
  // (the stop of a wrapper script can reach the shell before this program's own stop).
  sigaddset(&set, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Past a file size limit (ulimit -f) a write then fails, and the run stops with its error.
  signal(SIGXFSZ, SIG_IGN);
  taken_signals = HandledSet();
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  crash.sa_flags = SA_SIGINFO;  // a fault inside the handler meets the default action: blocked
  for (int s : kCrashSignals) sigaction(s, &crash, nullptr);
  if (InputCanWait(STDIN_FILENO) || OutputCanWait(STDOUT_FILENO) || OutputCanWait(STDERR_FILENO))
    WatchSignals();
  else
    SetSignalCheck(TakePendingSignals);
}

void WatchSignals() {
  if (watching.exchange(true)) return;
  SetSignalCheck(nullptr);  // those already come are the thread's first
  std::thread(WaitForSignals).detach();
}

}  // namespace platform
