#include "platform/process/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The parser's rules: 2n backslashes before a quote are n backslashes and the quote opens or
// closes; 2n+1 are n and a quote of the argument; backslashes before anything else are themselves.
TEST(CommandLineTest, EachArgumentReadBackAsItWas) {
  const struct {
    const char* why;
    std::string_view argument;
    std::string_view want;
  } cases[] = {
      {"a plain word", "out", R"("out")"},
      {"empty: still an argument", "", R"("")"},
      {"blanks inside", "Иванов И. И", R"("Иванов И. И")"},
      {"a quote inside", R"(a"b)", R"("a\"b")"},
      {"a backslash before other characters", R"(C:\out\set)", R"("C:\out\set")"},
      {"a trailing backslash, doubled before the closing quote", R"(C:\out\)", R"("C:\out\\")"},
      {"backslashes before a quote, doubled, and the quote escaped", R"(a\\"b)", R"("a\\\\\"b")"},
      {"a lone quote", R"(")", R"("\"")"},
      {"what a shell would read", "a;b&c|d%PATH%", R"("a;b&c|d%PATH%")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedArgument(c.argument), c.want) << c.why;
}

TEST(CommandLineTest, TheProgramAndItsArgumentsApartByBlanks) {
  EXPECT_EQ(CommandLine(R"(C:\Program Files\ekonomik.exe)", {"-o", R"(D:\out\a b)"}),
            R"("C:\Program Files\ekonomik.exe" "-o" "D:\out\a b")");
  EXPECT_EQ(CommandLine("e", {}), R"("e")");
}

}  // namespace
}  // namespace platform
