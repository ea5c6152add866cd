#include "platform/events/timer_tick.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/console/console.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

class TimerThread {
 public:
  TickHandler Attach(TickHandler handler) {
    std::lock_guard control(control_);
    const TickHandler previous = handler_.exchange(handler);
    // Without a screen a tick has nothing to show: no thread is started for it.
    if (handler && !thread_.joinable() && CurrentConsole().ShowsCells()) Begin();
    if (!handler && thread_.joinable()) End();
    return previous;
  }

 private:
  void Begin() {
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  void End() {
    {
      std::lock_guard lock(sleep_mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Tick k falls at start + k periods: a late tick does not shift the ones after it, and ticks
  // missed while the process was stopped are skipped rather than run in a burst.
  void Run() {
    const Clock::time_point start = Clock::now();
    long long tick = 1;
    std::unique_lock lock(sleep_mutex_);
    for (;;) {
      const auto deadline = start + TickTime(tick);
      if (wake_.wait_until(lock, deadline, [this] { return stop_; })) return;
      lock.unlock();
      if (const TickHandler handler = handler_.load()) handler();
      FlushCells();
      lock.lock();
      // Ticks whose time has passed already are skipped: k is the next one still ahead.
      const auto now = Clock::now() - start;
      while (TickTime(tick) <= now) ++tick;
    }
  }

  std::mutex control_;
  std::atomic<TickHandler> handler_{nullptr};
  std::thread thread_;
  std::mutex sleep_mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

TimerThread& Timer() {
  static TimerThread timer;
  return timer;
}

}  // namespace

TickHandler AttachTickHandler(TickHandler handler) { return Timer().Attach(handler); }

}  // namespace platform
