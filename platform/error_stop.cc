#include "platform/error_stop.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace platform {
namespace {

// Read by the signal thread, which may stop the run at any moment; added to only at start.
constexpr std::size_t kMostCleanups = 8;
std::array<std::atomic<StopCleanup>, kMostCleanups> cleanups{};
std::atomic<bool> stopping{false};

void RunCleanups(StopCause cause) {
  for (auto& slot : cleanups)
    if (const StopCleanup cleanup = slot.load()) cleanup(cause);
}

}  // namespace

void AddStopCleanup(StopCleanup cleanup) {
  for (auto& slot : cleanups) {
    StopCleanup expected = nullptr;
    if (slot.load() == cleanup || slot.compare_exchange_strong(expected, cleanup)) return;
  }
  std::abort();  // a fixed list: running out of room is a fault of the program, not of the run
}

void ErrorStop(int code, std::string_view place) {
  // A failure while stopping (the console itself broken) must not recurse.
  if (stopping.exchange(true)) _exit(code);
  RunCleanups(StopCause::kError);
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
  RunCleanups(StopCause::kSignal);
  RestoreConsole();
}

void EndProcess(int status) {
  FinishConsole();  // a farewell that cannot be written is a failure like any other
  if (stopping.exchange(true)) {
    for (;;) pause();  // a signal is ending the run; it finishes the job
  }
  RestoreConsole();
  _exit(status);
}

}  // namespace platform
