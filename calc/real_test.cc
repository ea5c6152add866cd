#include "calc/real.h"

#include <gtest/gtest.h>

namespace calc {
namespace {

// Values by their bits, so that the table checks the store on any processor: the exponent as
// stored (bias 16383) and the 64-bit significand with its leading bit.
constexpr Extended Bits(std::uint16_t exponent, std::uint64_t significand, bool negative = false) {
  return Extended::FromBits(negative, exponent, significand);
}
constexpr std::uint64_t kOne = 0x8000000000000000;
constexpr std::uint64_t kLastRealBit = std::uint64_t{1} << 24;  // 2^-39 of the leading bit

struct StoreCase {
  const char* what;
  Extended value;
  bool fits;
  Extended stored;
};

TEST(RealTest, StoreRoundsToFortyBits) {
  const StoreCase cases[] = {
      // A typed 3.6 per cent lands a hair above the extended constant 0.036.
      {"3.6 / 100", ParseDecimal("3.6") / 100, true, Bits(0x3FFA, 0x9374BC6A7F000000)},
      {"exact value stays", 1285, true, 1285},
      // 1 + 2^-40 lies halfway between two Reals: the half goes away from zero.
      {"half up", Bits(0x3FFF, kOne | kLastRealBit / 2), true, Bits(0x3FFF, kOne | kLastRealBit)},
      {"half of a negative", Bits(0x3FFF, kOne | kLastRealBit / 2, true), true,
       Bits(0x3FFF, kOne | kLastRealBit, true)},
      {"below half", Bits(0x3FFF, kOne | (kLastRealBit / 2 - 1)), true, 1},
      {"carry into the exponent", Bits(0x3FFF, ~std::uint64_t{0}), true, 2},
      {"largest Real", Bits(0x3FFF + 126, ~(kLastRealBit - 1)), true,
       Bits(0x3FFF + 126, ~(kLastRealBit - 1))},
      {"rounds up to 2^127", Bits(0x3FFF + 126, ~(kLastRealBit / 2 - 1)), false, 0},
      {"3e38", ParseDecimal("3e38"), false, 0},
      {"smallest Real", Bits(0x3FFF - 128, kOne), true, Bits(0x3FFF - 128, kOne)},
      {"below the smallest", Bits(0x3FFF - 129, kOne), true, 0},
      {"a hair below the smallest", Bits(0x3FFF - 129, ~std::uint64_t{0}), true, 0},
      {"1e-40", ParseDecimal("1e-40"), true, 0},
      {"infinity", Extended::Infinity(false), false, 0},
      {"not a number", Extended(0) / Extended(0), false, 0},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Real> r = RoundToReal(c.value);
    ASSERT_EQ(r.has_value(), c.fits);
    if (c.fits) {
      EXPECT_TRUE(SameBits(*r, c.stored));
    }
  }
}

TEST(RealTest, NoNegativeZero) {
  EXPECT_TRUE(SameBits(*RoundToReal(-Extended(0)), 0));
  EXPECT_TRUE(SameBits(*RoundToReal(-ParseDecimal("1e-40")), 0));
}

TEST(RealDeathTest, StoreTooLargeIsErrorStop205) {
  Real target;
  EXPECT_EXIT(StoreReal(target, ParseDecimal("3e38"), "formula (1.1), month 1"),
              testing::ExitedWithCode(205), "Runtime error 205 at formula \\(1.1\\), month 1\\.");
}

}  // namespace
}  // namespace calc
