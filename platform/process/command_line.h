// A command line of the Windows kind, one string for all the arguments, made so that the C
// runtime's parser (and CommandLineToArgvW) gives back each argument as it was: portable, so that
// it is tested everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument in quotes, a quote inside escaped with a backslash and the backslashes before a
// quote or the closing quote doubled; other backslashes stay as they are.
std::string QuotedArgument(std::string_view argument);

// The program and its arguments, each quoted, a blank between them.
std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace platform
