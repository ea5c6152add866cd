// An Extended from ten bytes of fuzz input: the significand, then the sign and exponent, made
// valid (a leading bit exactly where the exponent says there is one).
#pragma once

#include <cstdint>
#include <cstring>

#include "calc/extended.h"

namespace testing_support {

inline calc::Extended ExtendedFromBytes(const std::uint8_t* data) {
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, data, 8);
  std::memcpy(&top, data + 8, 2);
  const auto exponent = static_cast<std::uint16_t>(top & 0x7FFF);
  constexpr std::uint64_t kLeading = std::uint64_t{1} << 63;
  significand = exponent == 0 ? significand & ~kLeading : significand | kLeading;
  return calc::Extended::FromBits((top & 0x8000) != 0, exponent, significand);
}

}  // namespace testing_support
