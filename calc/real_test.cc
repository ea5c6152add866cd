#include "calc/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace calc {
namespace {

const long double kLargestReal = std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87);
const long double kSmallestReal = std::ldexp(1.0L, -128);

struct StoreCase {
  const char* what;
  long double value;
  bool fits;
  long double stored;
};

TEST(RealTest, StoreRoundsToFortyBits) {
  const StoreCase cases[] = {
      // A typed 3.6 per cent lands a hair above the extended constant 0.036.
      {"3.6 / 100", 3.6L / 100, true, 0.036000000000001364242052659392356873L},
      {"exact value stays", 1285.0L, true, 1285.0L},
      // 1 + 2^-40 lies halfway between two Reals: the half goes away from zero.
      {"half up", 1.0L + std::ldexp(1.0L, -40), true, 1.0L + std::ldexp(1.0L, -39)},
      {"half of a negative", -(1.0L + std::ldexp(1.0L, -40)), true,
       -(1.0L + std::ldexp(1.0L, -39))},
      {"below half", 1.0L + std::ldexp(1.0L, -41), true, 1.0L},
      {"carry into the exponent", 2.0L - std::ldexp(1.0L, -41), true, 2.0L},
      {"largest Real", kLargestReal, true, kLargestReal},
      {"rounds up to 2^127", std::ldexp(1.0L, 127) - std::ldexp(1.0L, 86), false, 0},
      {"3e38", 3e38L, false, 0},
      {"smallest Real", kSmallestReal, true, kSmallestReal},
      {"below the smallest", std::ldexp(1.0L, -129), true, 0},
      {"a hair below the smallest", std::ldexp(1.0L - std::ldexp(1.0L, -50), -128), true, 0},
      {"1e-40", 1e-40L, true, 0},
      {"infinity", std::numeric_limits<long double>::infinity(), false, 0},
      {"not a number", std::numeric_limits<long double>::quiet_NaN(), false, 0},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Real> r = RoundToReal(c.value);
    ASSERT_EQ(r.has_value(), c.fits);
    if (c.fits) {
      EXPECT_EQ(static_cast<long double>(*r), c.stored);
    }
  }
}

TEST(RealTest, NoNegativeZero) {
  EXPECT_FALSE(std::signbit(static_cast<long double>(*RoundToReal(-0.0L))));
  EXPECT_FALSE(std::signbit(static_cast<long double>(*RoundToReal(-1e-40L))));
}

TEST(RealDeathTest, StoreTooLargeIsErrorStop205) {
  Real target;
  EXPECT_EXIT(StoreReal(target, 3e38L, "formula (1.1), month 1"), testing::ExitedWithCode(205),
              "Runtime error 205 at formula \\(1.1\\), month 1\\.");
}

}  // namespace
}  // namespace calc
