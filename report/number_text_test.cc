#include "report/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace report {
namespace {

struct NumberCase {
  long double value;
  int decimals;
  const char* text;
};

TEST(NumberTextTest, FixedAndExponentForms) {
  const NumberCase cases[] = {
      {1234.5678L, 3, "1234.568"},
      {12.3456L, 2, "12.35"},
      // Ties go away from zero.
      {0.0625L, 3, "0.063"},
      {0.125L, 2, "0.13"},
      {-0.375L, 2, "-0.38"},
      // No digit kept: the first digit decides.
      {0.0006L, 3, "0.001"},
      {0.0004L, 3, "0.000"},
      {0.0005L, 3, "0.001"},
      // A negative value that rounds to zero keeps its sign; -0 is not negative.
      {-0.0004L, 3, "-0.000"},
      {-0.00000001L, 3, "-0.000"},
      {-0.0L, 3, "0.000"},
      {0.0L, 3, "0.000"},
      {0.0L, 2, "0.00"},
      // Carries run into the integer part.
      {0.9996L, 3, "1.000"},
      {999.9996L, 3, "1000.000"},
      {9.996L, 2, "10.00"},
      {0.05L, 1, "0.1"},
      {5.0L, 0, "5"},
      {0.4L, 0, "0"},
      {0.5L, 0, "1"},
      // From 10^14 on nothing is rounded with 3 decimals: 18 digits, then zeros.
      {std::ldexp(1.0L, 70), 3, "1180591620717411300000.000"},
      {1234.5L, 3, "1234.500"},
      {0.036000000000001364L, 3, "0.036"},
      // The exponent form from 10^36 on, every digit shown.
      {1.5e36L, 3, " 1.50000000000000000E+0036"},
      {-1.5e36L, 3, "-1.50000000000000000E+0036"},
      {9.99999999999999999999e35L, 3, " 1.00000000000000000E+0036"},
      // More than 18 decimals are taken as 18.
      {0.5L, 25, "0.500000000000000000"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value, 1, c.decimals), c.text);
  }
}

// The fast integer way to the 18 digits against glibc's printf, ties and powers of ten included.
TEST(NumberTextTest, DigitsAgreeWithPrintf) {
  const auto same = [](long double v) {
    const Digits fast = SignificantDigits(v), slow = PrintedDigits(v);
    return std::string(fast.d, 18) == std::string(slow.d, 18) && fast.exponent == slow.exponent;
  };
  const long double cases[] = {
      1234567890123456.125L,  // an exact tie at the 19th digit: stays even
      1234567890123456.375L,  // an exact tie: goes up to even
      0.01L,
      0.1L,
      1,
      10,
      100,
      1e16L,
      9.99999999999999999e16L,
      0.0099999999999999999L,
      99999999999999999.5L,
      0.036000000000001364L,
      1025,
      973.75L,
      2.0L / 3,
      1e-5L,
      1.5e36L,
  };
  for (long double v : cases) EXPECT_TRUE(same(v)) << static_cast<double>(v);
  std::uint64_t state = 88172645463325252ULL;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    const long double v =
        std::ldexp(static_cast<long double>(state), static_cast<int>(state % 130) - 120);
    ASSERT_TRUE(same(v)) << static_cast<double>(v);
  }
}

TEST(NumberTextTest, WidthPadsButNeverCuts) {
  EXPECT_EQ(NumberText(1.5L, 8, 2), "    1.50");
  EXPECT_EQ(NumberText(-1.5L, 3, 2), "-1.50");
  EXPECT_EQ(NumberText(1.5e36L, 30, 3), "     1.50000000000000000E+0036");
  EXPECT_EQ(NumberText(1e30L, 1, 3).size(), 35u);
  EXPECT_EQ(NumberText(-9.9e35L, 1, 18).size(), 56u);  // the longest fixed form
}

TEST(NumberTextTest, IntegerText) {
  EXPECT_EQ(IntegerText(10, 0), "10");
  EXPECT_EQ(IntegerText(0, 0), "0");
  EXPECT_EQ(IntegerText(-3, 0), "-3");
  EXPECT_EQ(IntegerText(7, 3), "  7");
  EXPECT_EQ(IntegerText(-2147483647 - 1, 0), "-2147483648");
}

}  // namespace
}  // namespace report
