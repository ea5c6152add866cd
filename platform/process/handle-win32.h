// The HANDLE behind a Handle, for the Windows sources only.
#pragma once

#include <windows.h>

#include "platform/process/handle.h"

namespace platform {

inline HANDLE Win(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
inline Handle FromWin(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace platform
