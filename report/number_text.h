// The text form of numbers: fixed-point decimal text with a point, and whole numbers.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// value at working precision as decimal text with the given number of decimals (at most 18),
// rounded half away from zero on its 18 significant digits; a negative value keeps its "-" even
// when it rounds to zero. From 10^36 on, the exponent form " d.ddddddddddddddddE+dddd". Spaces
// in front bring the text to width.
std::string NumberText(long double value, std::int16_t width, int decimals);

std::string IntegerText(std::int32_t value, std::int16_t width);

// The 18 significant digits d0..d17 of a positive value and its decimal exponent E, the 18th
// digit rounded to nearest.
struct Digits {
  char d[18];
  int exponent;
};
Digits SignificantDigits(long double magnitude);
// The same, always by glibc's printf: the reference the faster way is held against.
Digits PrintedDigits(long double magnitude);

}  // namespace report
