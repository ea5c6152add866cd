// Extended: the working precision of every formula, computed in software so that every processor
// gives the same bits. It is the x87 80-bit extended format at 64-bit precision control: a sign,
// a 15-bit exponent with bias 16383 and a 64-bit significand with an explicit leading bit; the
// range, the subnormals and the overflow to infinity of that format. Every operation rounds to
// nearest with ties to even and depends on no state of the machine.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace calc {

class Extended {
 public:
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaNs

  constexpr Extended() = default;  // +0
  // Every int is exact. A floating value has no way in: it would be cut to an int, or carry the
  // host's own precision.
  constexpr Extended(int value) : Extended(FromInteger(value)) {}
  template <typename Floating>
  requires std::is_floating_point_v<Floating> Extended(Floating)
  = delete;

  // The value of the bits: exponent as stored (biased), significand with its leading bit.
  static constexpr Extended FromBits(bool negative, std::uint16_t exponent,
                                     std::uint64_t significand) {
    Extended x;
    x.negative_ = negative;
    x.exponent_ = exponent;
    x.significand_ = significand;
    return x;
  }
  static constexpr Extended FromInteger(std::int64_t value);
  // numerator / denominator rounded once, for the decimal constants of the formulas:
  // Ratio(1025, 1000) is the Extended nearest 1.025. The denominator must be below 2^62.
  static constexpr Extended Ratio(std::uint64_t numerator, std::uint64_t denominator);
  static constexpr Extended Infinity(bool negative) {
    return FromBits(negative, kMaxExponent, std::uint64_t{1} << 63);
  }

  constexpr bool negative() const { return negative_; }
  constexpr std::uint16_t exponent() const { return exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr bool IsFinite() const { return exponent_ != kMaxExponent; }
  constexpr bool IsNaN() const { return !IsFinite() && significand_ << 1 != 0; }
  constexpr bool IsZero() const { return exponent_ == 0 && significand_ == 0; }

  constexpr Extended operator-() const { return FromBits(!negative_, exponent_, significand_); }

 private:
  bool negative_ = false;
  std::uint16_t exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Free functions, so that a Real or an int converts on either side: RawMaterials * 1.025_x.
Extended operator+(Extended a, Extended b);
inline Extended operator-(Extended a, Extended b) { return a + -b; }
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
// +0 and -0 are equal; a NaN is unordered with everything.
constexpr std::partial_ordering operator<=>(Extended a, Extended b);
constexpr bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

constexpr bool SameBits(Extended a, Extended b) {
  return a.negative() == b.negative() && a.exponent() == b.exponent() &&
         a.significand() == b.significand();
}

constexpr Extended Abs(Extended x) { return x.negative() ? -x : x; }

// The whole number toward zero; the value must lie within the range of the result.
std::int64_t Truncate(Extended x);
// The nearest whole number, a half to the even one.
std::int64_t RoundHalfEven(Extended x);

// The value of decimal text (an optional sign, digits with an optional point, an optional
// exponent of "e" or "E", a sign and digits; the caller has checked that form), correctly
// rounded: infinity beyond the range, a subnormal or zero below it.
Extended ParseDecimal(std::string_view text);

// The first count (at most 19) significant decimal digits of a positive finite value, the last
// rounded to nearest with ties to even, and the decimal exponent of the first: the value is about
// d0.d1d2... x 10^exponent.
struct DecimalDigits {
  char digit[19];
  int exponent;
};
DecimalDigits SignificantDigits(Extended magnitude, int count);

// Where the decimal of SignificantDigits(magnitude, count) lies against `units` units of a normal
// magnitude's last bit away from it: surely nearer (within units less one), surely farther (units
// and one more, or beyond), or between, or where 128 bits do not tell it.
enum class Nearness { kWithin, kBeyond, kUntold };
struct NearDigits {
  DecimalDigits digits;
  Nearness nearness;
};
NearDigits SignificantDigitsNear(Extended magnitude, int count, std::uint64_t units);

// Whether the decimal digits x 10^exponent, read by ParseDecimal, gives at least x (positive and
// finite), told exactly without reading it: rounded to nearest, a decimal reaches x from halfway
// between x and the Extended below it, the halfway point itself when x is the even one.
bool ReadsAsAtLeast(std::uint64_t digits, int exponent, Extended x);

// --- constexpr parts, defined here so that constants are made by the compiler.

namespace extended_detail {

__extension__ using Wide = unsigned __int128;

constexpr int TopBit(Wide x) {  // x != 0
  const auto high = static_cast<std::uint64_t>(x >> 64);
  const auto low = static_cast<std::uint64_t>(x);
  return high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(low);
}

// The one rounding of every operation: the value sig x 2^exponent, and below it nonzero bits when
// sticky, to the nearest Extended (ties to even), subnormal or infinite as it falls.
constexpr Extended RoundPack(bool negative, int exponent, Wide sig, bool sticky) {
  constexpr int kSmallestExponent = 1 - Extended::kBias - 63;  // of the last bit of a subnormal
  if (sig == 0) return Extended::FromBits(negative, 0, 0);
  const int top = TopBit(sig);
  int drop = top - 63;  // bits below the 64 kept
  if (exponent + drop < kSmallestExponent) drop = kSmallestExponent - exponent;
  Wide kept = sig;
  if (drop > 0) {
    const bool guard = drop <= 128 && ((sig >> (drop - 1)) & 1) != 0;
    const Wide below = drop >= 129 ? sig : sig & ((Wide{1} << (drop - 1)) - 1);
    sticky = sticky || below != 0;
    kept = drop >= 128 ? 0 : sig >> drop;
    if (guard && (sticky || (kept & 1) != 0)) ++kept;
    if (kept >> 64 != 0) {  // the rounding carried into a 65th bit
      kept >>= 1;
      ++drop;
    }
  } else {
    kept = sig << -drop;  // exact
  }
  const int scale = exponent + drop;  // value = kept x 2^scale
  const auto significand = static_cast<std::uint64_t>(kept);
  if (significand >> 63 == 0) return Extended::FromBits(negative, 0, significand);  // subnormal
  const int biased = scale + 63 + Extended::kBias;
  if (biased >= Extended::kMaxExponent) return Extended::Infinity(negative);
  return Extended::FromBits(negative, static_cast<std::uint16_t>(biased), significand);
}

}  // namespace extended_detail

constexpr Extended Extended::FromInteger(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return extended_detail::RoundPack(negative, 0, magnitude, false);
}

constexpr Extended Extended::Ratio(std::uint64_t numerator, std::uint64_t denominator) {
  using extended_detail::Wide;
  // Shifted so that the quotient has more than 66 bits, with the remainder as sticky.
  if (numerator == 0) return Extended();
  const int shift = 127 - extended_detail::TopBit(numerator);
  const Wide scaled = Wide{numerator} << shift;
  return extended_detail::RoundPack(false, -shift, scaled / denominator, scaled % denominator != 0);
}

constexpr std::partial_ordering operator<=>(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
  if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
  if (a.negative() != b.negative())
    return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: the magnitudes order as their (exponent, significand) pairs, subnormals included.
  const auto magnitude = [](Extended x) {
    return (extended_detail::Wide{x.exponent()} << 64) | x.significand();
  };
  const auto ma = magnitude(a), mb = magnitude(b);
  if (ma == mb) return std::partial_ordering::equivalent;
  return (ma < mb) != a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
}

// A decimal constant of the formulas, made by the compiler: 1.025_x is the Extended nearest 1.025.
template <char... Characters>
consteval Extended operator""_x() {
  constexpr char text[] = {Characters...};
  std::uint64_t numerator = 0, denominator = 1;
  bool after_point = false;
  for (char c : text) {
    if (c == '.') {
      after_point = true;
      continue;
    }
    numerator = numerator * 10 + static_cast<std::uint64_t>(c - '0');
    if (after_point) denominator *= 10;
  }
  return Extended::Ratio(numerator, denominator);
}

}  // namespace calc
