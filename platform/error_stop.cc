#include "platform/error_stop.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/console.h"

namespace platform {
namespace {

// Read by the signal thread, which may stop the run at any moment.
std::atomic<StopCleanup> stop_cleanup{nullptr};
std::atomic<bool> stopping{false};

}  // namespace

void SetStopCleanup(StopCleanup cleanup) { stop_cleanup.store(cleanup); }

void ErrorStop(int code, std::string_view place) {
  // A failure while stopping (the console itself broken) must not recurse.
  if (stopping.exchange(true)) _exit(code);
  if (const StopCleanup cleanup = stop_cleanup.load()) cleanup();
  std::string line = "Runtime error " + std::to_string(code) + " at ";
  line.append(place);
  line += ".";
  WriteErrorLine(line);
  RestoreConsole();
  _exit(code);
}

void EndBySignal(int) {
  if (stopping.exchange(true)) {
    // The main flow is already stopping; let it finish.
    for (;;) pause();
  }
  if (const StopCleanup cleanup = stop_cleanup.load()) cleanup();
  RestoreConsole();
}

void EndProcess(int status) {
  if (stopping.exchange(true)) {
    for (;;) pause();  // a signal is ending the run; it finishes the job
  }
  RestoreConsole();
  _exit(status);
}

}  // namespace platform
