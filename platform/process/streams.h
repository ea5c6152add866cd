// The process's standard streams, and the one read loop and write loop of every stream and file.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/process/handle.h"

namespace platform {

Handle StandardInput();
Handle StandardOutput();
Handle StandardError();

// Writes all bytes, retrying after interruptions: 0, or the system's error number of the failure
// (errno, or GetLastError on Windows).
int WriteAllOrError(Handle out, std::string_view bytes);
// The same, true when every byte was written.
inline bool WriteAll(Handle out, std::string_view bytes) {
  return WriteAllOrError(out, bytes) == 0;
}

// Reads at most size bytes, waiting for the first, retrying after interruptions: the count, 0 at
// the end of the input, -1 on an error, whose system error number goes to error.
long ReadOrError(Handle in, char* into, std::size_t size, int& error);
// The same for a stream: an error also ends the input.
long ReadSome(Handle in, char* into, std::size_t size);
// A byte can be read within timeout_ms milliseconds.
bool WaitReadable(Handle in, int timeout_ms);

bool IsTerminal(Handle stream);
bool IsRegularFile(Handle stream);

}  // namespace platform
