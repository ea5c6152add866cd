#include "report/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace report {
namespace {

using calc::Extended;
using calc::ParseDecimal;

struct NumberCase {
  const char* value;  // read as the program reads a figure, to the nearest Extended
  int decimals;
  const char* text;
};

TEST(NumberTextTest, FixedAndExponentForms) {
  const NumberCase cases[] = {
      {"1234.5678", 3, "1234.568"},
      {"12.3456", 2, "12.35"},
      // Ties go away from zero.
      {"0.0625", 3, "0.063"},
      {"0.125", 2, "0.13"},
      {"-0.375", 2, "-0.38"},
      // No digit kept: the first digit decides.
      {"0.0006", 3, "0.001"},
      {"0.0004", 3, "0.000"},
      {"0.0005", 3, "0.001"},
      // A negative value that rounds to zero keeps its sign; -0 is not negative.
      {"-0.0004", 3, "-0.000"},
      {"-0.00000001", 3, "-0.000"},
      {"-0.0", 3, "0.000"},
      {"0.0", 3, "0.000"},
      {"0.0", 2, "0.00"},
      // Carries run into the integer part.
      {"0.9996", 3, "1.000"},
      {"999.9996", 3, "1000.000"},
      {"9.996", 2, "10.00"},
      {"0.05", 1, "0.1"},
      {"5.0", 0, "5"},
      {"0.4", 0, "0"},
      {"0.5", 0, "1"},
      // From 10^14 on nothing is rounded with 3 decimals: 18 digits, then zeros.
      {"1180591620717411303424", 3, "1180591620717411300000.000"},
      {"1234.5", 3, "1234.500"},
      {"0.036000000000001364", 3, "0.036"},
      // The exponent form from 10^36 on, every digit shown.
      {"1.5e36", 3, " 1.50000000000000000E+0036"},
      {"-1.5e36", 3, "-1.50000000000000000E+0036"},
      {"9.99999999999999999999e35", 3, " 1.00000000000000000E+0036"},
      // More than 18 decimals are taken as 18.
      {"0.5", 25, "0.500000000000000000"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(ParseDecimal(c.value), 1, c.decimals), c.text);
  }
}

// The 18 digits are rounded to nearest with ties to even; the report's rounding to the decimals
// then takes halves away from zero on those digits.
TEST(NumberTextTest, TiesAtTheEighteenthDigitGoToEven) {
  EXPECT_EQ(NumberText(ParseDecimal("1234567890123456.125"), 1, 3), "1234567890123456.120");
  EXPECT_EQ(NumberText(ParseDecimal("1234567890123456.375"), 1, 3), "1234567890123456.380");
  EXPECT_EQ(NumberText(ParseDecimal("999999999999999999.5"), 1, 3), "1000000000000000000.000");
}

TEST(NumberTextTest, WidthPadsButNeverCuts) {
  EXPECT_EQ(NumberText(ParseDecimal("1.5"), 8, 2), "    1.50");
  EXPECT_EQ(NumberText(ParseDecimal("-1.5"), 3, 2), "-1.50");
  EXPECT_EQ(NumberText(ParseDecimal("1.5e36"), 30, 3), "     1.50000000000000000E+0036");
  EXPECT_EQ(NumberText(ParseDecimal("1e30"), 1, 3).size(), 35u);
  EXPECT_EQ(NumberText(ParseDecimal("-9.9e35"), 1, 18).size(), 56u);  // the longest fixed form
}

TEST(NumberTextTest, IntegerText) {
  EXPECT_EQ(IntegerText(10, 0), "10");
  EXPECT_EQ(IntegerText(0, 0), "0");
  EXPECT_EQ(IntegerText(-3, 0), "-3");
  EXPECT_EQ(IntegerText(7, 3), "  7");
  EXPECT_EQ(IntegerText(-2147483647 - 1, 0), "-2147483648");
}

TEST(NumberTextTest, AppendedAfterWhatIsThere) {
  std::string text = "x=";
  AppendNumberText(text, ParseDecimal("1.5"), 6, 2);
  EXPECT_EQ(text, "x=  1.50");
}

// A stream of numbers drawn again and again from a pool far larger than the slots, so that numbers
// share slots and push each other out, whatever the slot of each: a few significands at every
// exponent of a wide range and both signs, each at several decimals (the near misses a slot must
// tell apart), +0 and -0, and random values.
TEST(NumberTextTest, RememberedTextsAreTheNumbersOwn) {
  std::vector<std::pair<Extended, int>> pool;
  const auto add = [&](bool negative, int exponent, std::uint64_t significand) {
    const Extended value =
        Extended::FromBits(negative, static_cast<std::uint16_t>(exponent), significand);
    for (int decimals : {0, 2, 3, 18}) pool.push_back({value, decimals});
  };
  add(false, 0, 0);
  add(true, 0, 0);
  std::mt19937_64 random(36);
  const auto significand = [&] { return random() | std::uint64_t{1} << 63; };
  for (const std::uint64_t s : {std::uint64_t{1} << 63, significand(), significand()})
    for (int exponent = calc::Extended::kBias - 40; exponent < calc::Extended::kBias + 130;
         ++exponent)
      for (bool negative : {false, true}) add(negative, exponent, s);
  for (int n = 0; n < 500; ++n)
    add(random() % 2, calc::Extended::kBias - 12 + static_cast<int>(random() % 60), significand());
  // An empty slot is no text of 0.
  EXPECT_EQ(NumberTexts().Text(Extended(0), 0), "0");
  NumberTexts texts;
  // First a few numbers, mostly met again; then any.
  for (int n = 0; n < 100000; ++n) {
    const auto& [value, decimals] = pool[random() % (n < 20000 ? 40 : pool.size())];
    ASSERT_EQ(texts.Text(value, decimals), NumberText(value, 1, decimals))
        << "draw " << n << ", " << decimals << " decimals";
  }
}

// The fixed form by the straightforward steps, without padding: every position from d0 to the
// last decimal filled with the 18 digits and zeros after them, then rounded in place at the last
// decimal, half away from zero, a carry out of d0 putting a "1" in front.
std::string StraightforwardText(Extended value, int decimals) {
  decimals = std::min(decimals, 18);
  std::string text = value < 0 ? "-" : "";
  const Extended magnitude = calc::Abs(value);
  int exponent = 0;
  std::string digits(1, '0');  // from 10^exponent down to 10^-decimals, then the first dropped
  if (magnitude != 0) {
    const calc::DecimalDigits d = calc::SignificantDigits(magnitude, 18);
    exponent = std::max(d.exponent, 0);
    digits.assign(static_cast<std::size_t>(exponent + decimals + 2), '0');
    for (int i = 0; i < 18; ++i) {
      const int place = exponent - (d.exponent - i);  // index of the digit of 10^(d.exponent - i)
      if (place >= 0 && place < static_cast<int>(digits.size())) digits[place] = d.digit[i];
    }
  } else {
    digits.assign(static_cast<std::size_t>(decimals + 2), '0');
  }
  const bool up = digits.back() >= '5';
  digits.pop_back();
  for (auto i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  // Whole digits without leading zeros, at least one.
  std::string whole = digits.substr(0, static_cast<std::size_t>(exponent + 1));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  text += whole;
  if (decimals > 0) text += "." + digits.substr(static_cast<std::size_t>(exponent + 1));
  return text;
}

// Every fixed form against the straightforward steps: random values over the whole range of the
// fixed form, both signs, at every count of decimals, and values at the carries (runs of nines)
// and the ties of every decimal place.
TEST(NumberTextTest, FixedFormAsByTheStraightforwardSteps) {
  std::mt19937_64 random(41);
  std::vector<Extended> values = {Extended(0), -Extended(0)};
  for (int i = 0; i < 20000; ++i) {
    const auto exponent = static_cast<std::uint16_t>(calc::Extended::kBias - 70 + random() % 190);
    values.push_back(
        Extended::FromBits(random() % 2 != 0, exponent, random() | std::uint64_t{1} << 63));
  }
  for (int places = 1; places <= 20; ++places) {
    for (int shift = -22; shift <= 20; ++shift) {
      const std::string nines(static_cast<std::size_t>(places), '9');
      values.push_back(ParseDecimal(nines + "e" + std::to_string(shift)));
      values.push_back(ParseDecimal(nines + "5e" + std::to_string(shift)));
      values.push_back(ParseDecimal("-1" + std::string(static_cast<std::size_t>(places), '0') +
                                    "5e" + std::to_string(shift)));
    }
  }
  for (const Extended value : values) {
    if (value != 0 && calc::SignificantDigits(calc::Abs(value), 18).exponent >= 36) continue;
    for (int decimals = 0; decimals <= 20; ++decimals)
      ASSERT_EQ(NumberText(value, 1, decimals), StraightforwardText(value, decimals))
          << std::hex << value.exponent() << " " << value.significand() << std::dec << " at "
          << decimals;
  }
}

}  // namespace
}  // namespace report
