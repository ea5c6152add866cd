/*
 * Works on descriptors directly through system calls, with no buffer of its own, so bytes go out
 * in the order of the calls. A call interrupted by a signal is repeated, not reported.
 */
#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/handle-posix.h"
#include "platform/process/streams.h"

namespace platform {

Handle StandardInput() { return 0; }
Handle StandardOutput() { return 1; }
Handle StandardError() { return 2; }

int WriteAllOrError(Handle out, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(Fd(out), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Bytes were offered and none was taken; without this exit the loop could spin for ever.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

long ReadOrError(Handle in, char* into, std::size_t size, int& error) {
  for (;;) {
    const ssize_t n = read(Fd(in), into, size);
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? errno : 0;
    return n < 0 ? -1 : static_cast<long>(n);
  }
}

long ReadSome(Handle in, char* into, std::size_t size) {
  int error = 0;
  return ReadOrError(in, into, size, error);
}

bool WaitReadable(Handle in, int timeout_ms) {
  pollfd p{Fd(in), POLLIN, 0};
  int r;
  do r = poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  // Positive also for a hang-up or an error, so the read that follows reports it instead of
  // waiting.
  return r > 0;
}

bool IsTerminal(Handle stream) { return isatty(Fd(stream)) == 1; }

bool IsRegularFile(Handle stream) {
  struct stat info {};
  return fstat(Fd(stream), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace platform
