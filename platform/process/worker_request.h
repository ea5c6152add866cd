// A set's request between a batch and its worker's server: the set's input and then its
// arguments, each its length (four bytes, this machine's order: both ends are this program) and
// its bytes, after their count. The server reads it from a stream it trusts no further than its
// bounds, so that a batch gone wrong or a stranger's bytes end the server rather than make it run
// what it was never asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/process/spawn.h"

namespace platform {

// The most texts of a request (its input and its arguments) and the longest, far above any set.
inline constexpr std::uint32_t kMostRequestTexts = 64;
inline constexpr std::uint32_t kLongestRequestText = 1 << 20;

// The request for the run's input and arguments (its folder goes with the server).
std::string EncodeRequest(const SetRun& run);

// Reads exactly size bytes into data; false at the end of the stream or on an error.
using ReadExactly = std::function<bool(void* data, std::size_t size)>;

// The next request, read whole into run's input and arguments; false at the end of the requests
// and for a request refused: a count of texts of 0 or above kMostRequestTexts, a text longer than
// kLongestRequestText, or a stream that ends inside the request.
bool ReadRequest(const ReadExactly& read, SetRun& run);

}  // namespace platform
