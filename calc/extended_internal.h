// What the arithmetic of Extended and its decimal reading and digits both need, apart from the
// public header: a value taken apart into its sign, exponent and significand. Inline, since every
// operation beyond the common way starts with it.
#pragma once

#include <cstdint>

#include "calc/extended.h"

namespace calc::extended_detail {

// A finite nonzero value as sig x 2^exponent with the leading bit of sig at bit 63.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t sig;
};

inline Unpacked Unpack(Extended x) {
  Unpacked u{x.negative(), x.exponent() - Extended::kBias - 63, x.significand()};
  if (x.exponent() == 0) {  // subnormal: the exponent of the smallest normal, then normalized
    const int shift = __builtin_clzll(u.sig);
    u.sig <<= shift;
    u.exponent = 1 - Extended::kBias - 63 - shift;
  }
  return u;
}

}  // namespace calc::extended_detail
