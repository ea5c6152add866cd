// Extended held bit for bit against the x87's own long double, where the compiler has it: every
// operation, the conversions, the decimal reading (strtold) and the digits (printf). The number of
// cases is EKONOMIK_X87_CASES from the environment, 10^6 when unset.
#include <cfloat>

#if LDBL_MANT_DIG == 64

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/extended.h"
#include "tests/extended_operands.h"

namespace calc {
namespace {

using testing_support::Operands;

long double ToX87(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t top = static_cast<std::uint16_t>(x.exponent() | (x.negative() ? 0x8000 : 0));
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

Extended FromX87(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  return Extended::FromBits((top & 0x8000) != 0, top & 0x7FFF, significand);
}

long Cases() {
  const char* set = std::getenv("EKONOMIK_X87_CASES");
  return set ? std::atol(set) : 1000000;
}

// The bits agree, or both are NaN (whose payloads the program never looks at).
::testing::AssertionResult Same(const char* what, Extended a, Extended b, long double want) {
  const Extended expected = FromX87(want);
  const Extended got = [&] {
    switch (what[0]) {
      case '+':
        return a + b;
      case '-':
        return a - b;
      case '*':
        return a * b;
      default:
        return a / b;
    }
  }();
  if (got.IsNaN() && expected.IsNaN()) return ::testing::AssertionSuccess();
  if (SameBits(got, expected)) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%La %s %La: got %La, the x87 %La", ToX87(a), what, ToX87(b),
                ToX87(got), want);
  return ::testing::AssertionFailure() << text;
}

TEST(ExtendedX87Test, ArithmeticAndComparisons) {
  Operands operands(1);
  long failures = 0;
  for (long i = 0; i < Cases() && failures < 20; ++i) {
    const Extended a = operands.Any();
    const Extended b = operands.Against(a);
    const long double x = ToX87(a), y = ToX87(b);
    for (const auto& r : {Same("+", a, b, x + y), Same("-", a, b, x - y), Same("*", a, b, x * y),
                          Same("/", a, b, x / y)}) {
      if (!r) {
        ADD_FAILURE() << r.message();
        ++failures;
      }
    }
    if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y)) {
      ADD_FAILURE() << "comparison of " << static_cast<double>(x) << " and "
                    << static_cast<double>(y);
      ++failures;
    }
  }
}

// Sums, products and quotients of normal values where a quick way would go wrong: at the edges of
// the exponent distance that 128 bits align without loss, at a rounding that carries into a new
// leading bit, and at the edges of the normal range, where the result becomes subnormal or
// infinite.
TEST(ExtendedX87Test, NormalOperandsAtTheEdges) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0}, kLead = std::uint64_t{1} << 63;
  const auto value = [](bool negative, int exponent, std::uint64_t significand) {
    return Extended::FromBits(negative, static_cast<std::uint16_t>(exponent), significand);
  };
  struct EdgeCase {
    Extended a, b;
  };
  const EdgeCase cases[] = {
      {value(false, 16383, kLead | 1), value(false, 16383 - 63, kOnes)},  // 63 apart: aligned whole
      {value(false, 16383, kLead | 1), value(false, 16383 - 64, kOnes)},  // 64 apart: a sticky bit
      {value(false, 16383, kLead | 1), value(true, 16383 - 64, kLead)},  // a tie below a difference
      {value(false, 16383, kOnes), value(false, 16383 - 64, kLead)},     // a tie that carries
      {value(false, 16383, kOnes), value(false, 16383, kOnes)},          // same exponent, a carry
      {value(false, 16383, kLead), value(false, 16383 - 64, kLead | 1)},  // 64 apart: not a tie
      {value(false, 16383, kOnes - kLead / 2), value(false, 16382, kLead | 1)},  // rounding carries
      {value(false, 16383, kLead | 1), value(false, 16383, kOnes - 1)},  // a product's carry
      {value(false, 16383, kLead | 7), value(true, 16383, kLead | 7)},   // cancelled to +0
      {value(true, 16383, kLead | 7), value(false, 16383, kLead | 6)},   // all but the last bit
      {value(false, 0x7FFE, kOnes), value(false, 0x7FFE - 64, kLead)},   // rounded to infinity
      {value(false, 0x7FFE, kOnes), value(false, 16383, kOnes)},         // a product beyond
      {value(false, 0x3FFF, kOnes), value(false, 0x3FFF, kOnes)},        // a product of all ones
      {value(false, 1, kLead | 1), value(true, 1, kLead)},               // a subnormal difference
      {value(false, 1, kOnes), value(false, 16382, kOnes)},              // a subnormal product
      {value(false, 1, kOnes), value(false, 16383, kLead | 1)},          // the smallest normal
      {value(false, 8192, kOnes), value(false, 8192, kOnes)},            // a product just below
      {value(false, 1, kLead), value(false, 16384, kLead | 1)},      // a quotient below the normals
      {value(false, 16383, kOnes), value(false, 16383, kLead | 1)},  // a quotient of 64 bits
      {value(false, 0x7FFE, kOnes - kLead / 2), value(false, 0x7FFD, kLead | 1)},  // carried beyond
      {value(false, 0x7FFE, kOnes), value(false, 0x7FFE, kOnes)},  // a sum beyond the largest
      {value(false, 0x7FFD, kOnes),
       value(false, 16383, kOnes)},  // a product of the largest exponent
      {value(false, 1, kLead), value(false, 16382, kLead | 1)},  // a product just below the normals
      {value(false, 1, kLead | kLead / 2), value(true, 1, kLead)},  // a difference just below them
      {value(false, 1, kLead), value(false, 16383, kLead | 1)},     // a quotient just below them
      {value(false, 0x7FFE, kOnes),
       value(false, 16382, kLead | 1)},  // a quotient beyond the largest
  };
  for (const EdgeCase& c : cases) {
    const long double x = ToX87(c.a), y = ToX87(c.b);
    for (const auto& r :
         {Same("+", c.a, c.b, x + y), Same("-", c.a, c.b, x - y), Same("*", c.a, c.b, x * y),
          Same("/", c.a, c.b, x / y), Same("+", c.b, c.a, y + x), Same("*", c.b, c.a, y * x),
          Same("/", c.b, c.a, y / x)})
      EXPECT_TRUE(r);
  }
}

// The cases whose checksum every platform's test compares: here each result is the x87's.
TEST(ExtendedX87Test, TheFixedCasesOfTheChecksum) {
  long failures = 0;
  testing_support::FixedCases(
      [&](Extended a, Extended b) {
        const long double x = ToX87(a), y = ToX87(b);
        for (const auto& r : {Same("+", a, b, x + y), Same("-", a, b, x - y),
                              Same("*", a, b, x * y), Same("/", a, b, x / y)}) {
          if (!r && ++failures < 20) ADD_FAILURE() << r.message();
        }
      },
      [&](Extended v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17Le", ToX87(v));
        const DecimalDigits d = SignificantDigits(v, 18);
        std::string digits(1, text[0]);
        digits.append(text + 2, 17);
        if ((std::string(d.digit, 18) != digits || d.exponent != std::atoi(text + 20)) &&
            ++failures < 20)
          ADD_FAILURE() << text;
      });
}

TEST(ExtendedX87Test, WholeNumbers) {
  Operands operands(2);
  for (long i = 0; i < Cases() / 10; ++i) {
    const auto n = static_cast<std::int64_t>(operands.Bits()) >> (operands.Bits() % 64);
    ASSERT_TRUE(SameBits(Extended::FromInteger(n), FromX87(static_cast<long double>(n)))) << n;
    // Values within the range of the result: the way the program uses them.
    const Extended x = Extended::FromInteger(n) /
                       Extended::FromInteger(1 + static_cast<int>(operands.Bits() % 1000));
    ASSERT_EQ(Truncate(x), static_cast<std::int64_t>(ToX87(x))) << n;
    ASSERT_EQ(RoundHalfEven(x), static_cast<std::int64_t>(std::nearbyint(ToX87(x)))) << n;
    const Extended half = Extended::FromInteger(n) / Extended(2);
    ASSERT_EQ(RoundHalfEven(half), static_cast<std::int64_t>(std::nearbyint(ToX87(half)))) << n;
  }
}

TEST(ExtendedX87Test, DecimalReadingIsStrtold) {
  Operands operands(3);
  long failures = 0;
  for (long i = 0; i < Cases() / 20 && failures < 20; ++i) {
    // Decimal text of every shape the figures take: digits around a point, long runs of digits,
    // exponents up to the ends of the range, halfway cases written out in full.
    std::string text = operands.Bits() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(operands.Bits() % (operands.Bits() % 4 == 0 ? 60 : 20));
    const int point = static_cast<int>(operands.Bits() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + operands.Bits() % 10);
    }
    if (operands.Bits() % 2) {
      const int range = operands.Bits() % 8 == 0 ? 5000 : 60;
      text += "e" + std::to_string(static_cast<int>(operands.Bits() % (2 * range + 1)) - range);
    }
    if (operands.Bits() % 8 == 0) {  // a value printed exactly, often a tie between two Extendeds
      const Extended v = Abs(operands.Any());
      char exact[12000];
      std::snprintf(exact, sizeof exact, "%.1000Lg", ToX87(v));
      text = exact;
      if (text.find_first_of("ni") != std::string::npos) continue;
    }
    const Extended got = ParseDecimal(text);
    const long double want = std::strtold(text.c_str(), nullptr);
    if (!SameBits(got, FromX87(want))) {
      ADD_FAILURE() << text << ": got " << static_cast<double>(ToX87(got));
      ++failures;
    }
  }
}

TEST(ExtendedX87Test, DigitsArePrintfs) {
  Operands operands(4);
  long failures = 0;
  for (long i = 0; i < Cases() / 20 && failures < 20; ++i) {
    const Extended v = Abs(operands.Any());
    if (v.IsZero() || !v.IsFinite()) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", ToX87(v));
    const DecimalDigits d = SignificantDigits(v, 18);
    std::string digits(1, text[0]);
    digits.append(text + 2, 17);
    if (std::string(d.digit, 18) != digits || d.exponent != std::atoi(text + 20)) {
      ADD_FAILURE() << text << ": got " << std::string(d.digit, 18) << "e" << d.exponent;
      ++failures;
    }
  }
}

// Every count of digits, 1 to 19, each with its own smallest number and its own powers of ten.
TEST(ExtendedX87Test, DigitsArePrintfsAtEveryCount) {
  Operands operands(5);
  long failures = 0;
  for (long i = 0; i < Cases() / 200 && failures < 20; ++i) {
    const Extended v = Abs(operands.Any());
    if (v.IsZero() || !v.IsFinite()) continue;
    for (int count = 1; count <= 19; ++count) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*Le", count - 1, ToX87(v));
      std::string digits(1, text[0]);
      if (count > 1) digits.append(text + 2, static_cast<std::size_t>(count - 1));
      const int exponent = std::atoi(std::strchr(text, 'e') + 1);
      const DecimalDigits d = SignificantDigits(v, count);
      if (std::string(d.digit, static_cast<std::size_t>(count)) != digits ||
          d.exponent != exponent) {
        ADD_FAILURE() << text << ": got " << std::string(d.digit, static_cast<std::size_t>(count))
                      << "e" << d.exponent;
        ++failures;
      }
    }
  }
}

}  // namespace
}  // namespace calc

#endif
