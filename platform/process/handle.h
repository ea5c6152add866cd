// An open stream or file of the operating system behind one program type: a POSIX descriptor or
// a Windows HANDLE, opaque to everything outside the system sources.
#pragma once

#include <cstdint>

namespace platform {

using Handle = std::intptr_t;

inline constexpr Handle kNoHandle = -1;

}  // namespace platform
