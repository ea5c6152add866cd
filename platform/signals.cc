/*
 * Takes the ending, stop and continue signals on one detached thread instead of in handlers, so
 * the console code they run may lock and write like ordinary code. HandleSignals blocks them first
 * and later threads inherit that mask, so it must run before other threads start. Crash signals
 * keep a real handler, which puts the terminal back and lets the process die.
 */
#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/console.h"
#include "platform/error_stop.h"
#include "platform/terminal_console.h"

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Dies of the signal with its default action, so that the shell sees 128 + signal.
void RaiseDefault(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  // Raised while blocked, the signal would only stay pending; unblocked, it acts before raise
  // returns.
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal_number);
  pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

void StopAndContinue() {
  SuspendConsole();
  RaiseDefault(SIGTSTP);  // returns when the process is continued
  ResumeConsole();
}

void WaitForSignals() {
  const sigset_t set = HandledSet();
  for (;;) {
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) continue;
    if (signal_number == SIGTSTP) {
      StopAndContinue();
    } else if (signal_number == SIGCONT) {
      ResumeConsole();  // continued after a stop that did not come through Ctrl-Z
    } else {
      EndBySignal(signal_number);
      RaiseDefault(signal_number);
    }
  }
}

void OnCrash(int signal_number) {
  RestoreTerminalFromSignal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void HandleSignals() {
  const sigset_t set = HandledSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitForSignals).detach();
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  // The default action is back as soon as the handler is entered, so it cannot be entered again
  // for the same signal.
  crash.sa_flags = SA_RESETHAND;
  for (int s : kCrashSignals) sigaction(s, &crash, nullptr);
}

}  // namespace platform
