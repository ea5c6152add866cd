#include "calc/real.h"

#include <cmath>

#include "platform/error_stop.h"

namespace calc {
namespace {

constexpr int kSignificandBits = 40;
constexpr int kSmallestExponent = -128;  // 2^-128 is the smallest magnitude
constexpr int kLimitExponent = 127;      // 2^127 is the first magnitude too large

}  // namespace

std::optional<Real> RoundToReal(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  Real result;
  // Below the smallest Real the result is 0, even where rounding would reach it; -0 is 0 too.
  if (std::fabs(value) < std::ldexp(1.0L, kSmallestExponent)) return result;
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  // Scaled so that the 40 kept bits are the integer part; roundl takes halves away from zero.
  const long double kept = std::round(std::ldexp(fraction, kSignificandBits));
  const long double magnitude = std::ldexp(kept, exponent - kSignificandBits);
  if (magnitude >= std::ldexp(1.0L, kLimitExponent)) return std::nullopt;
  result.value_ = value < 0 ? -magnitude : magnitude;
  return result;
}

void StoreReal(Real& target, long double value, std::string_view place) {
  const std::optional<Real> rounded = RoundToReal(value);
  if (!rounded) platform::ErrorStop(platform::kRealOverflow, place);
  target = *rounded;
}

}  // namespace calc
