// The periodic timer tick at the PC timer rate, 1193182 / 65536 Hz (one tick every 54.925 ms),
// from a thread of the program that sleeps until absolute deadlines on a steady clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

using TickHandler = void (*)();

// Makes handler the one the tick runs and returns the one attached before. Attaching a handler
// starts the timer thread when the console shows cells (a screen); attaching none again stops it
// and waits for it to end. After each tick the console sends the cells the handler put.
TickHandler AttachTickHandler(TickHandler handler);

// The tick period, exactly: 65536 cycles of the PC timer's 1193182 Hz clock.
using TickPeriod = std::chrono::duration<std::int64_t, std::ratio<65536, 1193182>>;

// When tick k falls, counted from the timer's start: exact to the nanosecond below, and free of
// overflow for any run (the chrono conversion itself overflows after some hours).
constexpr std::chrono::nanoseconds TickTime(std::int64_t k) {
  __extension__ using Wide = __int128;
  return std::chrono::nanoseconds(
      static_cast<std::int64_t>(Wide{k} * 65536 * 1000000000 / 1193182));
}

}  // namespace platform
