/*
 * Quotes arguments by holding back each run of backslashes until the character after it decides
 * how many to write.
 */
#include "platform/process/command_line.h"

namespace platform {

std::string QuotedArgument(std::string_view argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Two backslashes before a quote become 2 * 2 + 1 = 5, the last escaping it.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Left undoubled, an odd trailing run would escape the closing quote.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = QuotedArgument(program);
  for (const std::string& argument : arguments) line.append(" ").append(QuotedArgument(argument));
  return line;
}

}  // namespace platform
