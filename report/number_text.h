// The text form of numbers: fixed-point decimal text with a point, and whole numbers.
#pragma once

#include <cstdint>
#include <string>

#include "calc/extended.h"

namespace report {

// value at working precision (always finite) as decimal text with the given number of decimals (at
// most 18), rounded half away from zero on its 18 significant digits; a negative value keeps its
// "-" even when it rounds to zero. From 10^36 on, the exponent form " d.ddddddddddddddddE+dddd".
// Spaces in front bring the text to width.
std::string NumberText(calc::Extended value, std::int16_t width, int decimals);

std::string IntegerText(std::int32_t value, std::int16_t width);

}  // namespace report
