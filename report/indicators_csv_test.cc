#include "report/indicators_csv.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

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

// The value a file's number stands for, read with a decimal point.
calc::Extended ValueOf(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return ParseDecimal(text);
}

// The fewest digits found by where the decimal lies against the Real's rounding interval, against
// the same search by reading each decimal back: 12 digits, then 13, then 14. Random Reals over the
// whole range, and the Reals nearest short decimals (typed figures), whose 12- and 13-digit forms
// fall close to the interval's ends. Two decimals of at most 14 digits that read as the same
// Extended are the same decimal, so equal values mean equal digits.
TEST(IndicatorsCsvTest, FewestDigitsAsByReadingBack) {
  const auto by_reading_back = [](calc::Real real) {
    const calc::Extended magnitude = calc::Abs(real);
    int count = 12;
    for (; count < 14; ++count) {
      const calc::DecimalDigits d = calc::SignificantDigits(magnitude, count);
      const std::string text = std::string(real < 0 ? "-" : "") + d.digit[0] + "." +
                               std::string(d.digit + 1, static_cast<std::size_t>(count - 1)) + "e" +
                               std::to_string(d.exponent);
      const std::optional<calc::Real> back = calc::RoundToReal(ParseDecimal(text));
      if (back && SameBits(*back, real)) return ParseDecimal(text);
    }
    const calc::DecimalDigits d = calc::SignificantDigits(magnitude, count);
    return ParseDecimal(std::string(real < 0 ? "-" : "") + d.digit[0] + "." +
                        std::string(d.digit + 1, 13) + "e" + std::to_string(d.exponent));
  };
  std::mt19937_64 random(17);
  for (int i = 0; i < 200000; ++i) {
    calc::Extended value;
    if (i % 2 == 0) {
      const std::uint64_t bits = random();
      value = calc::Extended::FromBits(
          (bits >> 8 & 1) != 0,
          static_cast<std::uint16_t>(calc::Extended::kBias - 128 + bits % 255),
          (random() | std::uint64_t{1} << 63) & ~((std::uint64_t{1} << 24) - 1));
    } else {
      std::uint64_t limit = 10;  // 1 to 15 digits
      for (auto digits = random() % 15; digits > 0; --digits) limit *= 10;
      const int exponent = static_cast<int>(random() % 40) - 25;
      value = ParseDecimal(std::to_string(random() % limit) + "e" + std::to_string(exponent));
    }
    const std::optional<calc::Real> real = calc::RoundToReal(value);
    if (!real || *real == 0) continue;
    const std::string text = CsvNumber(*real);
    ASSERT_TRUE(SameBits(ValueOf(text), by_reading_back(*real))) << text;
  }
}

// A value between two Reals (a sum at working precision) is written as the Real it rounds to: one
// exactly halfway rounds away from zero, and its own 14 digits, nearer the Real below, would read
// back as that one.
TEST(IndicatorsCsvTest, AValueBetweenRealsAsTheRealItRoundsTo) {
  const calc::Extended one = 1, half_unit = calc::Extended::FromBits(
                                    false, calc::Extended::kBias - 40, std::uint64_t{1} << 63);
  struct Case {
    const char* why;
    calc::Extended value;
  };
  const Case cases[] = {
      {"halfway above 1", one + half_unit},
      {"halfway below -1", -(one + half_unit)},
      // A year's revenue of twelve months: 144861.25396001 reads back as the Real below.
      {"halfway above a sum",
       *calc::RoundToReal(ParseDecimal("144861.2539599")) +
           calc::Extended::FromBits(false, calc::Extended::kBias - 23, std::uint64_t{1} << 63)},
      {"just under halfway",
       one + half_unit -
           calc::Extended::FromBits(false, calc::Extended::kBias - 63, std::uint64_t{1} << 63)},
  };
  for (const Case& c : cases) {
    const std::optional<calc::Real> real = calc::RoundToReal(c.value);
    ASSERT_TRUE(real) << c.why;
    const std::optional<calc::Real> back = calc::RoundToReal(ValueOf(CsvNumber(c.value)));
    ASSERT_TRUE(back) << c.why;
    EXPECT_TRUE(SameBits(*back, *real)) << c.why << ": " << CsvNumber(c.value);
  }
}

// A row's months against each value's own text: a month the same as the one before repeats its
// text, and only the same Real does.
TEST(IndicatorsCsvTest, MonthsOfARow) {
  using Months = std::array<const char*, 12>;
  const Months rows[] = {
      // A single value in every month.
      {"973.75", "973.75", "973.75", "973.75", "973.75", "973.75", "973.75", "973.75", "973.75",
       "973.75", "973.75", "973.75"},
      // Runs of long and short texts, taking turns.
      {"1.5e36", "1.5e36", "2", "2", "2", "1.5e36", "0.0000012345", "0.0000012345", "0", "0", "-7",
       "1.5e36"},
      // One value, then another for the rest; alternating values.
      {"5", "0.036", "0.036", "0.036", "0.036", "0.036", "0.036", "0.036", "0.036", "0.036",
       "0.036", "0.036"},
      {"1", "2", "1", "2", "1", "2", "1", "2", "1", "2", "1", "2"},
      // Powers of two, whose rounding interval is narrower below, down to the smallest Real, and
      // negatives: written from the Real as they are from any value.
      {"0.5", "-0.25", "1024",
       "2.938735877055718769921841343055614194546663891930218803771879265696043148636817932128906e-"
       "39",
       "1.099511627776e12", "-8", "0.5", "3.0517578125e-5", "1", "-1", "2", "4"},
      // Reals a few units of the last place apart, each its own text.
      {"0.1", "0.100000000001", "0.1", "0.1", "0.100000000001", "1", "2", "3", "4", "5", "6", "7"},
  };
  for (const Months& row : rows) {
    calc::MonthlySeries series;
    std::string expected = "name;label";
    for (int m = 1; m <= 12; ++m) {
      series[m] = *calc::RoundToReal(ParseDecimal(row[static_cast<std::size_t>(m - 1)]));
      expected += ';' + CsvNumber(series[m]);
    }
    std::string line = "name;label";
    AppendCsvMonths(line, series);
    EXPECT_EQ(line, expected);
  }
}

}  // namespace
}  // namespace report
