// Real: the number format of every quantity. A 40-bit significand (39 stored bits and an implicit
// leading 1), an 8-bit exponent with bias 129 where 0 means zero, and a sign: magnitudes from
// 2^-128 to just under 2^127, about 12 decimal digits. Arithmetic is done at working precision,
// the x87 extended long double, and every store rounds to a Real.
#pragma once

#include <cfloat>
#include <optional>
#include <string_view>

static_assert(LDBL_MANT_DIG == 64, "working precision is the x87 80-bit extended type");

namespace calc {

class Real {
 public:
  constexpr Real() = default;
  constexpr operator long double() const { return value_; }

  // The nearest Real: the first dropped bit decides (half away from zero); a magnitude below
  // 2^-128 gives 0, and so does -0. No value when the result is too large or not finite.
  friend std::optional<Real> RoundToReal(long double value);

 private:
  long double value_ = 0;
};

std::optional<Real> RoundToReal(long double value);

// Stores value rounded to a Real; a value too large is an error stop with code 205 at place.
void StoreReal(Real& target, long double value, std::string_view place);

}  // namespace calc
