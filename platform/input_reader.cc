/*
 * Buffers a descriptor's bytes in chunks and hands them out one at a time or by line. Get refills
 * only once the buffer is used up, and the first end or read error is final: no later call reads
 * again.
 */
#include "platform/input_reader.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

bool InputReader::Fill() {
  if (ended_) return false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.erase(0, pos_);
      pos_ = 0;
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

int InputReader::Get() {
  if (pos_ == buffer_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

bool InputReader::Ready(int timeout_ms) {
  // Buffered bytes count as ready, since poll sees only what the descriptor still holds.
  if (pos_ < buffer_.size()) return true;
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do r = poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

bool InputReader::GetLine(std::string& line) {
  line.clear();
  int c = Get();
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = Get();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace platform
