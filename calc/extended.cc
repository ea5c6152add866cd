// The arithmetic of Extended: its sums, products and quotients, each with its one rounding, and
// its whole numbers. The common way, two normal values and a normal result, takes a short path of
// its own; every other kind of operand goes out of line.
#include "calc/extended.h"

#include <optional>
#include <utility>

#include "calc/extended_internal.h"

namespace calc {
namespace {

using extended_detail::RoundPack;
using extended_detail::TopBit;
using extended_detail::Unpack;
using extended_detail::Unpacked;
using extended_detail::Wide;

constexpr Extended kNaN = Extended::FromBits(true, Extended::kMaxExponent, 0xC000000000000000);

// How many exponents the normal numbers have: 1 to kMaxExponent - 1.
constexpr unsigned kNormalExponents = Extended::kMaxExponent - 1u;

// A finite value with its leading bit in place and an exponent of the normal range: nonzero, and
// neither a subnormal nor an infinity nor a NaN.
bool IsNormal(Extended x) {
  return static_cast<unsigned>(x.exponent() - 1) < kNormalExponents && x.significand() >> 63 != 0;
}

// Whether both are normal, their leading bits looked at together.
bool BothNormal(Extended a, Extended b) {
  return static_cast<unsigned>(a.exponent() - 1) < kNormalExponents &&
         static_cast<unsigned>(b.exponent() - 1) < kNormalExponents &&
         (a.significand() & b.significand()) >> 63 != 0;
}

// The rounding of the common way: sig, its leading bit at bit 127, times 2^(biased - kBias - 127)
// to the nearest Extended (ties to even), which the caller knows to be a normal number.
Extended RoundNormal(bool negative, int biased, Wide sig) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  auto kept = static_cast<std::uint64_t>(sig >> 64);
  const auto rest = static_cast<std::uint64_t>(sig);
  if ((rest > kHalf || (rest == kHalf && (kept & 1) != 0)) && ++kept == 0) {
    kept = kHalf;  // carried into a 65th bit
    ++biased;
  }
  return Extended::FromBits(negative, static_cast<std::uint16_t>(biased), kept);
}

// The sum of two normal values whose exponents differ by less than 64: the smaller one aligned
// below the larger in 128 bits loses no bit, so the sum or difference is exact before its one
// rounding, which may carry into one exponent more. Nothing where the result may not be normal.
std::optional<Extended> AddNormal(Extended a, Extended b) {
  if (b.exponent() > a.exponent() ||
      (b.exponent() == a.exponent() && b.significand() > a.significand()))
    std::swap(a, b);
  const int distance = a.exponent() - b.exponent();
  if (distance > 63) return std::nullopt;
  const Wide larger = Wide{a.significand()} << 63;
  const Wide smaller = (Wide{b.significand()} << 63) >> distance;
  const Wide sum = a.negative() == b.negative() ? larger + smaller : larger - smaller;
  if (sum == 0) return Extended();  // an exact zero is +0
  const int shift = 127 - TopBit(sum);
  const int biased = a.exponent() + 1 - shift;
  if (biased < 1 || biased > Extended::kMaxExponent - 2) return std::nullopt;
  return RoundNormal(a.negative(), biased, sum << shift);
}

// The product of two normal values whose exponents add up to between 1 and kMaxExponent - 2
// (biased once): their significands' product has its leading bit at bit 127 or 126, and a rounding
// that carries only the latter, so the result's exponent is that sum or one more.
Extended MultiplyNormal(Extended a, Extended b) {
  const Wide product = Wide{a.significand()} * b.significand();
  const int top = static_cast<int>(product >> 127);
  return RoundNormal(a.negative() != b.negative(),
                     a.exponent() + b.exponent() - Extended::kBias + top, product << (1 - top));
}

// The quotient of two normal values whose exponents' difference is between 1 and
// kMaxExponent - 2 once biased and less one: 2^64 a / b has 65 bits or 64, and a rounding that
// carries only the latter, so the result's exponent is that difference or one more. One more bit
// from the remainder is the guard, and below it, apart, whether anything is left.
Extended DivideNormal(Extended a, Extended b) {
  const Wide numerator = Wide{a.significand()} << 64;
  const Wide quotient = numerator / b.significand(), remainder = numerator % b.significand();
  const Wide twice = remainder << 1;
  const Wide with_guard = (quotient << 1) | (twice >= b.significand() ? 1 : 0);
  const bool sticky = remainder != 0 && twice != b.significand();
  const int top = static_cast<int>(quotient >> 64);
  return RoundNormal(a.negative() != b.negative(),
                     a.exponent() - b.exponent() + Extended::kBias - 1 + top,
                     (with_guard << (63 - top)) | (sticky ? 1 : 0));
}

// Zeros, subnormals, infinities and NaNs, and sums whose exponents lie far apart or whose
// result leaves the normal range: out of line, so that the common way carries no frame for them.
[[gnu::noinline]] Extended AddAnyKind(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return kNaN;
  if (!a.IsFinite() || !b.IsFinite()) {
    if (!a.IsFinite() && !b.IsFinite() && a.negative() != b.negative()) return kNaN;
    return a.IsFinite() ? b : a;
  }
  if (b.IsZero()) return a.IsZero() ? Extended::FromBits(a.negative() && b.negative(), 0, 0) : a;
  if (a.IsZero()) return b;
  Unpacked x = Unpack(a), y = Unpack(b);
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.sig > x.sig)) std::swap(x, y);
  // Aligned with 63 bits to spare below the larger one, enough for an exact rounding: the bits of
  // the smaller one that fall off are only marked as sticky.
  const int distance = x.exponent - y.exponent;
  const Wide larger = Wide{x.sig} << 63;
  const Wide smaller_full = Wide{y.sig} << 63;
  const Wide smaller = distance >= 128 ? 0 : smaller_full >> distance;
  const bool lost = distance >= 128 || (smaller << distance) != smaller_full;
  const int exponent = x.exponent - 63;
  if (x.negative == y.negative) return RoundPack(x.negative, exponent, larger + smaller, lost);
  // larger - (smaller + a fraction): one less, with a fraction left over.
  const Wide difference = larger - smaller - (lost ? 1 : 0);
  if (difference == 0 && !lost) return Extended();  // an exact zero is +0
  return RoundPack(x.negative, exponent, difference, lost);
}

// The same for products.
[[gnu::noinline]] Extended MultiplyAnyKind(Extended a, Extended b) {
  const bool negative = a.negative() != b.negative();
  if (a.IsNaN() || b.IsNaN()) return kNaN;
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsZero() || b.IsZero()) return kNaN;
    return Extended::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Extended::FromBits(negative, 0, 0);
  const Unpacked x = Unpack(a), y = Unpack(b);
  return RoundPack(negative, x.exponent + y.exponent, Wide{x.sig} * y.sig, false);
}

}  // namespace

Extended operator+(Extended a, Extended b) {
  if (BothNormal(a, b))
    if (const std::optional<Extended> sum = AddNormal(a, b)) return *sum;
  // A zero added to a normal value, which the formulas do often: a month without a figure.
  if (b.IsZero() && IsNormal(a)) return a;
  if (a.IsZero() && IsNormal(b)) return b;
  return AddAnyKind(a, b);
}

Extended operator*(Extended a, Extended b) {
  if (BothNormal(a, b)) {
    const int exponent = a.exponent() + b.exponent() - Extended::kBias;
    if (exponent >= 1 && exponent <= Extended::kMaxExponent - 2) return MultiplyNormal(a, b);
  }
  // A zero times a normal value, as often as a zero added to one.
  if ((a.IsZero() && IsNormal(b)) || (b.IsZero() && IsNormal(a)))
    return Extended::FromBits(a.negative() != b.negative(), 0, 0);
  return MultiplyAnyKind(a, b);
}

Extended operator/(Extended a, Extended b) {
  if (BothNormal(a, b)) {
    const int exponent = a.exponent() - b.exponent() + Extended::kBias - 1;
    if (exponent >= 1 && exponent <= Extended::kMaxExponent - 2) return DivideNormal(a, b);
  }
  const bool negative = a.negative() != b.negative();
  if (a.IsNaN() || b.IsNaN()) return kNaN;
  if (!a.IsFinite()) return b.IsFinite() ? Extended::Infinity(negative) : kNaN;
  if (!b.IsFinite()) return Extended::FromBits(negative, 0, 0);
  if (b.IsZero()) return a.IsZero() ? kNaN : Extended::Infinity(negative);
  if (a.IsZero()) return Extended::FromBits(negative, 0, 0);
  const Unpacked x = Unpack(a), y = Unpack(b);
  const Wide numerator = Wide{x.sig} << 64;
  const Wide quotient = numerator / y.sig, remainder = numerator % y.sig;
  // One more bit from the remainder: the quotient has 64 or 65 bits, the rounding needs a guard.
  const Wide twice = remainder << 1;
  const bool guard = twice >= y.sig;
  const bool sticky = remainder != 0 && twice != y.sig;
  return RoundPack(negative, x.exponent - y.exponent - 65, (quotient << 1) | (guard ? 1 : 0),
                   sticky);
}

std::int64_t Truncate(Extended x) {
  if (x.IsZero() || !x.IsFinite()) return 0;
  const Unpacked u = Unpack(x);
  std::uint64_t magnitude = 0;
  if (u.exponent >= 0)
    magnitude = u.exponent >= 64 ? 0 : u.sig << u.exponent;
  else if (u.exponent > -64)
    magnitude = u.sig >> -u.exponent;
  const auto value = static_cast<std::int64_t>(magnitude);
  return u.negative ? -value : value;
}

std::int64_t RoundHalfEven(Extended x) {
  if (x.IsZero() || !x.IsFinite()) return 0;
  const Unpacked u = Unpack(x);
  if (u.exponent >= 0) return Truncate(x);
  if (u.exponent < -64) return 0;  // below one half
  const int shift = -u.exponent;
  std::uint64_t whole = shift == 64 ? 0 : u.sig >> shift;
  const Wide fraction = Wide{u.sig} & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  const auto value = static_cast<std::int64_t>(whole);
  return u.negative ? -value : value;
}

}  // namespace calc
