#include "calc/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/extended_operands.h"

namespace calc {
namespace {

using testing_support::Checksum;
using testing_support::Operands;

TEST(ExtendedTest, ConstantsAndConversions) {
  struct Case {
    Extended value;
    bool negative;
    std::uint16_t exponent;
    std::uint64_t significand;
  } cases[] = {
      {Extended(1), false, 0x3FFF, 0x8000000000000000},
      {Extended(-12), true, 0x4002, 0xC000000000000000},
      {Extended(0), false, 0, 0},
      {Extended::Ratio(1025, 1000), false, 0x3FFF, 0x8333333333333333},  // 1.025
      {Extended::Ratio(36, 1000), false, 0x3FFA, 0x9374BC6A7EF9DB23},    // 0.036
      {Extended::Ratio(1, 10), false, 0x3FFB, 0xCCCCCCCCCCCCCCCD},       // 0.1, rounded up
      {ParseDecimal("1.025"), false, 0x3FFF, 0x8333333333333333},
      {ParseDecimal("-0"), true, 0, 0},
      {ParseDecimal("1e5000"), false, 0x7FFF, 0x8000000000000000},
      {ParseDecimal("1e-5000"), false, 0, 0},
      {ParseDecimal("3.6e-4951"), false, 0, 1},  // the smallest subnormal
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(c.value, Extended::FromBits(c.negative, c.exponent, c.significand)))
        << std::hex << c.value.exponent() << " " << c.value.significand();
  }
  EXPECT_EQ(Truncate(ParseDecimal("-7.9")), -7);
  EXPECT_EQ(RoundHalfEven(ParseDecimal("2.5")), 2);
  EXPECT_EQ(RoundHalfEven(ParseDecimal("3.5")), 4);
  EXPECT_EQ(RoundHalfEven(ParseDecimal("-0.5000001")), -1);
  const DecimalDigits d = SignificantDigits(ParseDecimal("0.036"), 18);
  EXPECT_EQ(std::string(d.digit, 18), "360000000000000000");
  EXPECT_EQ(d.exponent, -2);
}

// The same cases on every platform give this sum; on x86-64 the differential test holds each of
// their results to the x87, so a wrong rounding anywhere changes it.
TEST(ExtendedTest, ChecksumOfTheFixedCasesIsTheX87s) {
  Checksum sum;
  testing_support::FixedCases(
      [&](Extended a, Extended b) {
        sum.Add(a + b);
        sum.Add(a - b);
        sum.Add(a * b);
        if (!b.IsZero()) sum.Add(a / b);
      },
      [&](Extended v) {
        const DecimalDigits d = SignificantDigits(v, 18);
        for (char c : d.digit) sum.Add(static_cast<std::uint64_t>(c));
        sum.Add(static_cast<std::uint64_t>(d.exponent));
      });
  EXPECT_EQ(sum.sum, 0x98d4879c24091731ULL) << std::hex << sum.sum;
}

}  // namespace
}  // namespace calc
