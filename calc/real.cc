#include "calc/real.h"

#include "platform/process/error_stop.h"

namespace calc {
namespace {

constexpr int kDroppedBits = 64 - 40;                     // of the Extended's significand
constexpr int kSmallestExponent = Extended::kBias - 128;  // 2^-128, the smallest magnitude
constexpr int kLimitExponent = Extended::kBias + 127;     // 2^127, the first one too large

}  // namespace

std::optional<Real> RoundToReal(Extended value) {
  if (!value.IsFinite()) return std::nullopt;
  Real result;
  // Below the smallest Real the result is 0, even where rounding would reach it; -0 is 0 too.
  if (value.exponent() < kSmallestExponent) return result;
  std::uint64_t kept = value.significand() >> kDroppedBits;
  int exponent = value.exponent();
  if ((value.significand() >> (kDroppedBits - 1)) & 1) ++kept;  // the first dropped bit decides
  if (kept >> 40 != 0) {                                        // carried into a 41st bit
    kept >>= 1;
    ++exponent;
  }
  if (exponent >= kLimitExponent) return std::nullopt;
  result.value_ = Extended::FromBits(value.negative(), static_cast<std::uint16_t>(exponent),
                                     kept << kDroppedBits);
  return result;
}

void StoreReal(Real& target, Extended value, std::string_view place) {
  const std::optional<Real> rounded = RoundToReal(value);
  if (!rounded) platform::ErrorStop(platform::kRealOverflow, place);
  target = *rounded;
}

}  // namespace calc
