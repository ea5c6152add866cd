/*
 * Feeds ReadRequest from memory to check that encoded requests come back equal and that malformed
 * ones are refused. One test encodes runs and reads them back in pairs; the other cuts or forges
 * the bytes by hand. Both read through ByteStream, whose position outlasts a single reader, so
 * successive reads go on through the same bytes.
 */
#include "platform/process/worker_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// A stream over the bytes given, read from their start, that ends where they end.
struct ByteStream {
  std::string bytes;
  std::size_t pos = 0;
  // The function returned points at this stream, which must stay in place while it is used.
  ReadExactly Reader() {
    return [this](void* data, std::size_t size) {
      // pos stays at or below the size, so the subtraction can't wrap. A short read copies nothing
      // and uses up the rest.
      if (bytes.size() - pos < size) {
        pos = bytes.size();
        return false;
      }
      std::memcpy(data, bytes.data() + pos, size);
      pos += size;
      return true;
    };
  }
};

// The same raw bytes the encoder writes for a count or a length.
std::string Number(std::uint32_t number) {
  std::string raw(sizeof number, '\0');
  std::memcpy(raw.data(), &number, sizeof number);
  return raw;
}

SetRun Request(std::vector<std::string> arguments, std::string input) {
  SetRun run;
  run.arguments = std::move(arguments);
  run.input = std::move(input);
  return run;
}

// The limits themselves must pass: 63 arguments and the input make exactly 64 texts.
TEST(WorkerRequestTest, ARequestReadsBackAsItWasSent) {
  const struct {
    const char* why;
    SetRun run;
  } cases[] = {
      {"a set as a batch sends it", Request({"-o", "/out/Иванов"}, "i\n1000\n5\n")},
      {"an empty input and an empty argument", Request({"", "-o"}, "")},
      {"no argument at all", Request({}, "o\n")},
      {"bytes a text stream would change", Request({std::string("a\0b\r\n", 5)}, "\xFF\x00\x1A")},
      {"the most texts a request may hold",
       Request(std::vector<std::string>(kMostRequestTexts - 1, "x"), "in")},
      {"the longest text", Request({std::string(kLongestRequestText, 'a')}, "")},
  };
  for (const auto& c : cases) {
    // Two requests in a row, so that the first is seen to take its own bytes and no more.
    ByteStream stream{EncodeRequest(c.run) + EncodeRequest(Request({"next"}, "2"))};
    SetRun read;
    ASSERT_TRUE(ReadRequest(stream.Reader(), read)) << c.why;
    EXPECT_EQ(read.arguments, c.run.arguments) << c.why;
    EXPECT_EQ(read.input, c.run.input) << c.why;
    // A new reader carries on where the first stopped, and read, used again, must lose the first
    // request's arguments.
    ASSERT_TRUE(ReadRequest(stream.Reader(), read)) << c.why;
    EXPECT_EQ(read.arguments, std::vector<std::string>{"next"}) << c.why;
    EXPECT_FALSE(ReadRequest(stream.Reader(), read)) << c.why << ": the end of the requests";
  }
}

TEST(WorkerRequestTest, ABrokenOrOutOfBoundsRequestIsRefused) {
  const std::string whole = EncodeRequest(Request({"-o", "dir"}, "i\n"));
  // whole is 23 bytes: the count (4), then 4 + 2 for the input, 4 + 2 for "-o" and 4 + 3 for
  // "dir". The first text starts at byte 8, and a cut at 23 - 3 - 2 = 18 leaves two bytes of the
  // last length.
  const std::size_t count = sizeof(std::uint32_t), first_text = count + sizeof(std::uint32_t);
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"no texts at all: not even the input", Number(0)},
      {"more texts than a request holds", Number(kMostRequestTexts + 1) + Number(0)},
      {"a count far out of bounds", Number(0xFFFFFFFF)},
      {"a text longer than any", Number(1) + Number(kLongestRequestText + 1) + "x"},
      {"the stream cut inside the count", whole.substr(0, count - 1)},
      {"the stream cut inside the first length", whole.substr(0, count + 2)},
      {"the stream cut inside a later length", whole.substr(0, whole.size() - 3 - 2)},
      {"the stream cut inside a text", whole.substr(0, first_text + 1)},
      {"the stream cut before the last text", whole.substr(0, whole.size() - 3)},
      {"more texts counted than sent", Number(4) + whole.substr(count)},
  };
  for (const auto& c : cases) {
    ByteStream stream{c.bytes};
    SetRun read;
    EXPECT_FALSE(ReadRequest(stream.Reader(), read)) << c.why;
  }
}

}  // namespace
}  // namespace platform
