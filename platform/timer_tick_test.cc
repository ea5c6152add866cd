#include "platform/timer_tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<Clock::time_point> ticks;
std::atomic<int> other_ticks{0};

void RecordTick() { ticks.push_back(Clock::now()); }
void OtherHandler() { ++other_ticks; }

TEST(TimerTickTest, AttachKeepsThePreviousHandler) {
  EXPECT_EQ(AttachTickHandler(OtherHandler), nullptr);
  EXPECT_EQ(AttachTickHandler(RecordTick), OtherHandler);
  EXPECT_EQ(AttachTickHandler(OtherHandler), RecordTick);
  EXPECT_EQ(AttachTickHandler(nullptr), OtherHandler);  // stops the thread and waits for it
  const int counted = other_ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(other_ticks, counted);
}

// Ten seconds of ticks: the mean period is the PC timer's, and the ticks do not drift.
TEST(TimerTickTest, PeriodOverTenSeconds) {
  ticks.clear();
  ticks.reserve(400);
  AttachTickHandler(RecordTick);
  std::this_thread::sleep_for(std::chrono::milliseconds(10300));
  AttachTickHandler(nullptr);
  ASSERT_GE(ticks.size(), 180u);
  const long double period_ms = kTickNanoseconds / 1e6L;
  const long double span_ms =
      std::chrono::duration<long double, std::milli>(ticks.back() - ticks.front()).count();
  const long double mean_ms = span_ms / static_cast<long double>(ticks.size() - 1);
  EXPECT_NEAR(mean_ms, 54.925L, 54.925L * 0.01L);
  // Every tick stands on the schedule of the first; a late one does not shift the ones after it.
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const long double at =
        std::chrono::duration<long double, std::milli>(ticks[k] - ticks.front()).count();
    EXPECT_NEAR(at, static_cast<long double>(k) * period_ms, 15.0L) << "tick " << k;
  }
}

}  // namespace
}  // namespace platform
