// The periodic timer tick at the PC timer rate, 1193182 / 65536 Hz (one tick every 54.925 ms),
// from a thread of the program that sleeps until absolute deadlines on a steady clock.
#pragma once

namespace platform {

using TickHandler = void (*)();

// Makes handler the one the tick runs and returns the one attached before. Attaching a handler
// starts the timer thread; attaching none again stops it and waits for it to end. After each
// tick the console sends the cells the handler put.
TickHandler AttachTickHandler(TickHandler handler);

// The tick period in nanoseconds.
inline constexpr long double kTickNanoseconds = 65536.0L * 1e9L / 1193182.0L;

}  // namespace platform
