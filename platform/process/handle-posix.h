// The descriptor behind a Handle, for the POSIX sources only.
#pragma once

#include "platform/process/handle.h"

namespace platform {

inline int Fd(Handle handle) { return static_cast<int>(handle); }

}  // namespace platform
