#include "platform/process/error_stop.h"

namespace platform {

// A console window that is closed sends its own event, which the control handler takes.
void EndIfHungUp() {}

}  // namespace platform
