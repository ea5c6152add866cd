#include "report/indicators_csv.h"

#include <gtest/gtest.h>

#include <random>

#include "calc/real.h"

namespace report {
namespace {

using calc::ParseDecimal;

TEST(IndicatorsCsvTest, NumbersWithADecimalComma) {
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {
      {"0", "0"},
      {"1025", "1025"},
      {"973.75", "973,75"},
      {"-0.42", "-0,42"},
      {"0.036000000000001364", "0,036"},  // a typed 3.6 %: "0,036" reads back as its Real
      {"0.00001", "0,00001"},
      {"0.0000012345", "1,2345E-6"},
      {"123456789012345", "123456789012400"},  // the Real is ...352: 13 digits read it back
      {"1e15", "1E+15"},
      {"-1.5e36", "-1,5E+36"},
  };
  for (const Case& c : cases) {
    const std::optional<calc::Real> real = calc::RoundToReal(ParseDecimal(c.value));
    ASSERT_TRUE(real);
    EXPECT_EQ(CsvNumber(*real), c.text) << c.value;
  }
}

// The digits written are enough to give back the stored Real exactly, over the whole range.
TEST(IndicatorsCsvTest, EveryRealReadsBackExactly) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    const auto exponent = static_cast<std::uint16_t>(calc::Extended::kBias - 128 + bits % 255);
    const calc::Extended value = calc::Extended::FromBits(
        (bits >> 8 & 1) != 0, exponent,
        (random() | std::uint64_t{1} << 63) & ~((std::uint64_t{1} << 24) - 1));
    const calc::Real real = *calc::RoundToReal(value);
    std::string text = CsvNumber(real);
    for (char& c : text)
      if (c == ',') c = '.';
    ASSERT_TRUE(SameBits(*calc::RoundToReal(ParseDecimal(text)), real)) << text;
  }
}

}  // namespace
}  // namespace report
