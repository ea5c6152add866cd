#include "platform/events/signals.h"

namespace platform {

// A page has no signals to take: nothing outside the page can interrupt a run, which ends when
// its last figure is computed, and a build without threads could not start the signal thread.
void HandleSignals() {}
void WatchSignals() {}

}  // namespace platform
