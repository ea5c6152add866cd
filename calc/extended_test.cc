#include "calc/extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// Whether a decimal reads as at least x, told without reading it, against reading it: decimals of
// 19 digits a few units from x's own straddle the halfway point to the Extended below, over
// normal values, powers of two (where the one below is half as far), subnormals and the range's
// ends; fewer digits reach farther from x.
TEST(ExtendedTest, ReadsAsAtLeastAsParseDecimalReads) {
  const auto check = [](std::uint64_t digits, int exponent, Extended x) {
    const std::string text = std::to_string(digits) + "e" + std::to_string(exponent);
    EXPECT_EQ(ReadsAsAtLeast(digits, exponent, x), ParseDecimal(text) >= x)
        << text << " against " << x.exponent() << " " << x.significand();
  };
  std::mt19937_64 random(11);
  for (int i = 0; i < 60000; ++i) {
    // Mostly within 2^-300 to 2^300, where a run's values lie; one in thirty anywhere.
    auto exponent =
        static_cast<std::uint16_t>(i % 30 == 0 ? 1 + random() % (Extended::kMaxExponent - 1)
                                               : Extended::kBias - 300 + random() % 600);
    std::uint64_t sig = random() | std::uint64_t{1} << 63;
    if (i % 7 == 1) sig = std::uint64_t{1} << 63;  // a power of two
    if (i % 97 == 2) {                             // a subnormal, or the smallest normal
      exponent = static_cast<std::uint16_t>(i % 2);
      sig = exponent == 0 ? (random() >> (1 + random() % 63)) | 1 : std::uint64_t{1} << 63;
    }
    const Extended x = Extended::FromBits(false, exponent, sig);
    const int count = i % 5 == 0 ? 1 + static_cast<int>(random() % 19) : 19;
    const DecimalDigits d = SignificantDigits(x, count);
    std::uint64_t digits = 0;
    for (int j = 0; j < count; ++j)
      digits = digits * 10 + static_cast<std::uint64_t>(d.digit[j] - '0');
    for (std::uint64_t delta = 0; delta <= 6; ++delta)
      if (digits + delta > 3) check(digits + delta - 3, d.exponent - (count - 1), x);
  }
  // Decimals exactly halfway between two Extendeds, M x 2^q with M odd of 65 bits: 3 x 10^27
  // (M = 3 x 5^27, q = 27) and 13 x 10^26 (M = 13 x 5^26, q = 26); the even one of the two takes
  // the tie, the Extended above and the one below each tried.
  struct Tie {
    std::uint64_t digits, five_power;
    int exponent;
  } ties[] = {{3, 7450580596923828125u, 27}, {13, 1490116119384765625u, 26}};
  for (const Tie& tie : ties) {
    const extended_detail::Wide halfway = extended_detail::Wide{tie.digits} * tie.five_power;
    const auto exponent = static_cast<std::uint16_t>(tie.exponent + 1 + 63 + Extended::kBias);
    for (const extended_detail::Wide neighbour : {halfway + 1, halfway - 1})
      check(tie.digits, tie.exponent,
            Extended::FromBits(false, exponent, static_cast<std::uint64_t>(neighbour >> 1)));
  }
}

// The exact decimal value of a positive finite x as digits x 10^last, by schoolbook arithmetic in
// base 10^9: sig x 2^e is sig x 2^e for e >= 0 and sig x 5^-e x 10^e below. Slow and plainly right.
struct Expansion {
  std::string digits;  // no leading zero
  int last;
};

Expansion Expand(Extended x) {
  constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs;  // lowest first
  for (std::uint64_t sig = x.significand(); sig != 0; sig /= kBase)
    limbs.push_back(static_cast<std::uint32_t>(sig % kBase));
  const auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    for (; carry != 0; carry /= kBase) limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
  };
  const int e = std::max<int>(x.exponent(), 1) - Extended::kBias - 63;
  for (int left = e >= 0 ? e : -e; left > 0; left -= 13)
    multiply(e >= 0 ? 1u << std::min(left, 13)
                    : static_cast<std::uint32_t>(std::pow(5, std::min(left, 13))));
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  return {digits, e >= 0 ? 0 : e};
}

// The first count digits of the expansion rounded to nearest, ties to even, and the exponent of
// the first.
std::pair<std::string, int> RoundExpansion(const Expansion& x, int count) {
  int exponent = x.last + static_cast<int>(x.digits.size()) - 1;
  const auto n = static_cast<std::size_t>(count);
  std::string kept = x.digits.substr(0, n);
  kept.resize(n, '0');
  const std::string rest = x.digits.size() > n ? x.digits.substr(n) : "";
  const bool beyond_half =
      !rest.empty() &&
      (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
  const bool half = !rest.empty() && rest[0] == '5' && !beyond_half;
  if (beyond_half || (half && (kept.back() - '0') % 2 == 1)) {
    std::size_t i = n;
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept[0] = '1';
      ++exponent;
    } else {
      ++kept[i - 1];
    }
  }
  return {kept, exponent};
}

// Every count of digits of x against the expansion's; the places after them stay zero.
::testing::AssertionResult DigitsAsExpanded(Extended x) {
  const Expansion expansion = Expand(x);
  for (int count = 1; count <= 19; ++count) {
    const auto [digits, exponent] = RoundExpansion(expansion, count);
    const DecimalDigits d = SignificantDigits(x, count);
    const std::string got(d.digit, sizeof d.digit);
    const std::string want = digits + std::string(sizeof d.digit - digits.size(), '\0');
    if (got != want || d.exponent != exponent)
      return ::testing::AssertionFailure()
             << std::hex << x.exponent() << " " << x.significand() << std::dec << " at " << count
             << ": got " << got.c_str() << "e" << d.exponent << ", " << digits << "e" << exponent;
  }
  return ::testing::AssertionSuccess();
}

TEST(ExtendedTest, SignificantDigitsAreTheExactValueRounded) {
  std::mt19937_64 random(7);
  const auto normal = [&] { return random() | std::uint64_t{1} << 63; };
  const auto exponent_within = [&](int below, int above) {
    return static_cast<std::uint16_t>(Extended::kBias - below +
                                      static_cast<int>(random() % (below + above + 1)));
  };
  long failures = 0;
  const auto check = [&](Extended x) {
    if (x.IsZero() || !x.IsFinite() || failures >= 10) return;
    const auto result = DigitsAsExpanded(x);
    if (!result) {
      ADD_FAILURE() << result.message();
      ++failures;
    }
  };
  for (int i = 0; i < 100000; ++i) {
    // 2^-100 to 2^130: a run's values and well past the ends of the 128-bit scaling.
    check(Extended::FromBits(false, exponent_within(100, 130), normal()));
    // A Real's 40 bits, whose digits end in zeros.
    if (i % 4 == 0)
      check(Extended::FromBits(false, exponent_within(100, 130), normal() & ~0xFFFFFFull));
  }
  for (int i = 0; i < 60; ++i) {  // anywhere in the range, subnormals included
    const auto exponent = static_cast<std::uint16_t>(random() % Extended::kMaxExponent);
    check(Extended::FromBits(false, exponent,
                             exponent == 0 ? random() >> (random() % 64) : normal()));
  }
  // Powers of ten and the Extendeds next to them, where the first digit's exponent changes.
  for (int n = -40; n <= 45; ++n) {
    const Extended power = ParseDecimal("1e" + std::to_string(n));
    for (int step = -3; step <= 3; ++step)
      check(Extended::FromBits(false, power.exponent(), power.significand() + step));
  }
  // Halfway cases: m x 2^-j ends in the digit 5, so one count short of its digits is a tie, and
  // (10 d + 5) x 10^q is one at the count of d's digits.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t m = (random() >> (random() % 64)) | 1;
    const auto top = 63 - std::countl_zero(m);
    check(Extended::FromBits(
        false,
        static_cast<std::uint16_t>(Extended::kBias + top - 1 - static_cast<int>(random() % 60)),
        m << (63 - top)));
    const std::uint64_t d = random() >> (5 + random() % 59);  // a shift of 5 to 63 places
    const std::uint64_t tie = (10 * d + 5) * (i % 3 == 0 ? 1000 : 1);
    check(Extended::FromInteger(static_cast<std::int64_t>(tie)));
  }
}

// SignificantDigitsNear's digits are SignificantDigits', and what it tells of their distance holds
// by an exact reckoning of its own: for x = sig x 2^e from 1 to 2^40 and digits D x 10^-k, the
// decimal, x and a unit of x's last bit times 10^max(k, 0) x 2^-e are all whole numbers in 128
// bits. Random Extendeds, Reals, and the values nearest short decimals, whose digits lie within a
// few units; counts 12 to 14 and margins from one unit (an exact decimal) to far beyond a Real's.
TEST(ExtendedTest, SignificantDigitsNearTellsTheDistance) {
  using extended_detail::Wide;
  std::mt19937_64 random(23);
  const std::uint64_t margins[] = {
      1, 2, 3, std::uint64_t{1} << 22, std::uint64_t{1} << 23, std::uint64_t{1} << 30};
  int seen[3] = {};
  for (int i = 0; i < 60000; ++i) {
    Extended x;
    if (i % 3 == 2) {
      // A short decimal from 1 to 10^12.
      const std::uint64_t digits = 1 + random() % 1000000;
      x = ParseDecimal(std::to_string(digits) + "e" + std::to_string(random() % 13 - 6));
      if (x < 1 || x >= Extended::FromBits(false, Extended::kBias + 40, std::uint64_t{1} << 63))
        continue;
    } else {
      std::uint64_t sig = random() | std::uint64_t{1} << 63;
      if (i % 3 == 1) sig &= ~0xFFFFFFull;  // a Real's 40 bits
      x = Extended::FromBits(false, static_cast<std::uint16_t>(Extended::kBias + random() % 40),
                             sig);
    }
    const int e = x.exponent() - Extended::kBias - 63;
    for (int count = 12; count <= 14; ++count) {
      for (const std::uint64_t units : margins) {
        const NearDigits near = SignificantDigitsNear(x, count, units);
        const DecimalDigits d = SignificantDigits(x, count);
        ASSERT_EQ(std::string(near.digits.digit, sizeof d.digit),
                  std::string(d.digit, sizeof d.digit));
        ASSERT_EQ(near.digits.exponent, d.exponent);
        Wide digits = 0;
        for (int j = 0; j < count; ++j)
          digits = digits * 10 + static_cast<unsigned>(d.digit[j] - '0');
        const int k = count - 1 - d.exponent;
        Wide scale = 1;  // 10^max(k, 0)
        for (int j = 0; j < k; ++j) scale *= 10;
        for (int j = 0; j < -k; ++j) digits *= 10;
        const Wide decimal = digits << -e, value = Wide{x.significand()} * scale;
        const Wide distance = decimal > value ? decimal - value : value - decimal;
        ++seen[static_cast<int>(near.nearness)];
        if (near.nearness == Nearness::kWithin) {
          ASSERT_LE(distance, (units - 1) * scale) << i << " " << count << " " << units;
        } else if (near.nearness == Nearness::kBeyond) {
          ASSERT_GE(distance, (units + 1) * scale) << i << " " << count << " " << units;
        } else if (k >= 0) {  // where 128 bits tell it, only the band between is left untold
          ASSERT_TRUE(distance > (units - 1) * scale && distance < (units + 1) * scale)
              << i << " " << count << " " << units;
        }
      }
    }
  }
  for (const int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace calc
