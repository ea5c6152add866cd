#include "whatif/svg_chart.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace whatif {
namespace {

// A coordinate is the exact double rounded to a tenth, whichever standard library the program is
// built with: the pages of the browser and of the command line are the same bytes.
TEST(SvgChartTest, CoordinateRoundsTheExactValue) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {0, "0.0"},          // nothing
      {-0.0, "-0.0"},      // a negative zero keeps its sign
      {640, "640.0"},      // a whole number
      {0.25, "0.2"},       // an exact tie goes to the even tenth
      {0.75, "0.8"},       // and here up to it
      {0.05, "0.1"},       // 0.05 is a little more than 0.05 as a double
      {0.15, "0.1"},       // 0.15 a little less
      {0.35, "0.3"},       // so is 0.35
      {-2.45, "-2.5"},     // -2.45 is a little more than 2.45 away from 0
      {-0.04, "-0.0"},     // a negative value rounded to nothing keeps its sign
      {0.0078125, "0.0"},  // 2^-7: past the shift that the integers hold
      {1e-300, "0.0"},     // far below a tenth
      {9.96, "10.0"},      // the tenths carry into the whole part
      {123456.789, "123456.8"},
      {4503599627370495.5, "4503599627370495.5"},  // the largest double with a half
      {9007199254740993.0, "9007199254740992.0"},  // 2^53 + 1 is no double: 2^53
      {1e20, "100000000000000000000.0"},           // past 64 bits
      {std::ldexp(1.0, 100), "1267650600228229401496703205376.0"},
      {-std::ldexp(3.0, 70), "-3541774862152233910272.0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& row : rows) EXPECT_EQ(Coordinate(row.value), row.text) << row.value;
  EXPECT_EQ(Coordinate(std::numeric_limits<double>::max()).size(), 309u + 2u);
}

#if defined(__cpp_lib_to_chars)
// Where the standard library formats doubles itself, the same text for any double, at every
// magnitude a chart can give and past it.
TEST(SvgChartTest, CoordinateIsToCharsFixedToOneDecimal) {
  std::mt19937_64 random(20270103);
  for (int i = 0; i < 200000; ++i) {
    double value = 0;
    if (i % 2) {
      value =
          std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 110);
    } else {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    }
    if (random() % 2) value = -value;
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    ASSERT_EQ(Coordinate(value), std::string(text, end.ptr)) << value;
  }
}
#endif

}  // namespace
}  // namespace whatif
