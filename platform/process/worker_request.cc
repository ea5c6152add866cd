/*
 * Flattens a run's input and arguments into length-prefixed bytes and rebuilds them through a
 * caller's read function. Writer and reader must keep the same order: the count, the input, then
 * the arguments. The reader checks each announced number against its bound before setting aside
 * memory for it.
 */
#include "platform/process/worker_request.h"

#include <cstring>
#include <string_view>

namespace platform {
namespace {

void AppendNumber(std::string& bytes, std::uint32_t number) {
  char raw[sizeof number];
  std::memcpy(raw, &number, sizeof number);
  bytes.append(raw, sizeof raw);
}

void AppendText(std::string& bytes, std::string_view text) {
  AppendNumber(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.append(text);
}

bool ReadNumber(const ReadExactly& read, std::uint32_t& number) {
  char raw[sizeof number];
  if (!read(raw, sizeof raw)) return false;
  std::memcpy(&number, raw, sizeof number);
  return true;
}

// One text of at most kLongestRequestText bytes, its length first.
bool ReadText(const ReadExactly& read, std::string& text) {
  std::uint32_t size = 0;
  if (!ReadNumber(read, size) || size > kLongestRequestText) return false;
  text.resize(size);
  return read(text.data(), size);
}

}  // namespace

std::string EncodeRequest(const SetRun& run) {
  std::string bytes;
  // The input counts as a text too: a run with two arguments announces 3.
  AppendNumber(bytes, static_cast<std::uint32_t>(1 + run.arguments.size()));
  AppendText(bytes, run.input);
  for (const std::string& argument : run.arguments) AppendText(bytes, argument);
  return bytes;
}

// On false, run may already hold part of the refused request.
bool ReadRequest(const ReadExactly& read, SetRun& run) {
  std::uint32_t count = 0;
  if (!ReadNumber(read, count) || count < 1 || count > kMostRequestTexts) return false;
  if (!ReadText(read, run.input)) return false;
  // A count of 3 leaves two arguments; the check above keeps count - 1 from wrapping.
  run.arguments.assign(count - 1, {});
  for (std::string& argument : run.arguments)
    if (!ReadText(read, argument)) return false;
  return true;
}

}  // namespace platform
