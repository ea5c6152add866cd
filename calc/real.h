// Real: the number format of every quantity. A 40-bit significand (39 stored bits and an implicit
// leading 1), an 8-bit exponent with bias 129 where 0 means zero, and a sign: magnitudes from
// 2^-128 to just under 2^127, about 12 decimal digits. Arithmetic is done at working precision,
// Extended, and every store rounds to a Real.
#pragma once

#include <optional>
#include <string_view>

#include "calc/extended.h"

namespace calc {

class Real {
 public:
  constexpr Real() = default;
  constexpr operator Extended() const { return value_; }

  // The nearest Real: the first dropped bit decides (half away from zero); a magnitude below
  // 2^-128 gives 0, and so does -0. No value when the result is too large or not finite.
  friend std::optional<Real> RoundToReal(Extended value);

 private:
  Extended value_;
};

std::optional<Real> RoundToReal(Extended value);

// Stores value rounded to a Real; a value too large is an error stop with code 205 at place.
void StoreReal(Real& target, Extended value, std::string_view place);

}  // namespace calc
