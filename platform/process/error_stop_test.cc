#include "platform/process/error_stop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A signal's stop under way on its own thread, its cleanups slow; meanwhile the main flow meets
// the end of its input. The second stop waits for the first, which ends the process as it would
// alone: the main flow's code never wins, and the first stop's cleanups all run.
void SlowCleanup(StopCause) { std::this_thread::sleep_for(300ms); }

[[noreturn]] void SignalAndErrorTogether() {
  AddStopCleanup(SlowCleanup);
  std::thread([] {
    EndBySignal(15);
    std::_Exit(128 + 15);  // as the signal's default action would end it
  }).detach();
  std::this_thread::sleep_for(50ms);
  ErrorStop(kReadPastEnd, "figure RawMaterials: the input ended");
}

TEST(ErrorStopDeathTest, ASecondStopWaitsForTheFirst) {
  EXPECT_EXIT(SignalAndErrorTogether(), testing::ExitedWithCode(128 + 15), "");
}

// A failure inside the stop's own cleanups (the console itself broken) ends at once with its code,
// without waiting for itself.
void FailingCleanup(StopCause) { ErrorStop(kDiskWriteError, "console output"); }

TEST(ErrorStopDeathTest, AFailureInsideTheStopEndsAtOnce) {
  EXPECT_EXIT(
      {
        AddStopCleanup(FailingCleanup);
        ErrorStop(kReadPastEnd, "figure RawMaterials: the input ended");
      },
      testing::ExitedWithCode(kDiskWriteError), "");
}

}  // namespace
}  // namespace platform
