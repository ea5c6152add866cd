#include "platform/events/timer_tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<Clock::time_point> ticks;
std::atomic<int> other_ticks{0};

void RecordTick() { ticks.push_back(Clock::now()); }
void OtherHandler() { ++other_ticks; }

TEST(TimerTickTest, AttachKeepsThePreviousHandler) {
  testing_support::ScopedConsole screen;
  EXPECT_EQ(AttachTickHandler(OtherHandler), nullptr);
  EXPECT_EQ(AttachTickHandler(RecordTick), OtherHandler);
  EXPECT_EQ(AttachTickHandler(OtherHandler), RecordTick);
  EXPECT_EQ(AttachTickHandler(nullptr), OtherHandler);  // stops the thread and waits for it
  const int counted = other_ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(other_ticks, counted);
}

// Ten seconds of ticks: the mean period is the PC timer's, and the ticks do not drift.
TEST(TimerTickTest, NoThreadWithoutAScreen) {
  ticks.clear();
  AttachTickHandler(RecordTick);  // the stream console of a test run shows no cells
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  AttachTickHandler(nullptr);
  EXPECT_TRUE(ticks.empty());
}

TEST(TimerTickTest, TickTimesAreExact) {
  EXPECT_EQ(TickTime(1).count(), 54925401);  // 65536 / 1193182 s, the nanoseconds below
  EXPECT_EQ(TickTime(1193182).count(), 65536000000000);
  // Ten years of ticks, where the plain conversion of a TickPeriod has long overflowed.
  EXPECT_EQ(TickTime(5744709000).count() / 1000000000, 315530446);
}

TEST(TimerTickTest, PeriodOverTenSeconds) {
  testing_support::ScopedConsole screen;
  ticks.clear();
  ticks.reserve(400);
  AttachTickHandler(RecordTick);
  std::this_thread::sleep_for(std::chrono::milliseconds(10300));
  AttachTickHandler(nullptr);
  ASSERT_GE(ticks.size(), 180u);
  using Microseconds = std::chrono::microseconds;
  const auto span = std::chrono::duration_cast<Microseconds>(ticks.back() - ticks.front());
  const auto mean = span.count() / static_cast<std::int64_t>(ticks.size() - 1);
  EXPECT_NEAR(static_cast<double>(mean), 54925, 549);
  // Every tick stands on the schedule of the first; a late one does not shift the ones after it.
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const auto at = std::chrono::duration_cast<Microseconds>(ticks[k] - ticks.front());
    const auto due =
        std::chrono::duration_cast<Microseconds>(TickPeriod(static_cast<std::int64_t>(k)));
    EXPECT_NEAR(static_cast<double>(at.count()), static_cast<double>(due.count()), 15000)
        << "tick " << k;
  }
}

}  // namespace
}  // namespace platform
