// The decimal side of Extended: the exact reading of decimal text and the correctly rounded
// significant digits of a value. 128 bits suffice for the values the program meets; beyond them
// the same answers come from whole numbers of any size.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "calc/big_uint.h"
#include "calc/extended.h"
#include "calc/extended_internal.h"

namespace calc {
namespace {

using extended_detail::BigUint;
using extended_detail::RoundPack;
using extended_detail::TopBit;
using extended_detail::Unpack;
using extended_detail::Unpacked;
using extended_detail::Wide;

// 10^0 to 10^19: every power of ten below 2^64, for the digits of a value.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// 5^0 to 5^27, every power of five below 2^64.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();
// With a decimal of 64 bits, or a halfway point of 66, a product below 2^128 up to this power.
constexpr int kLargestFivePower = 26;

// The order of a x 2^a_exponent against b x 2^b_exponent, a and b nonzero: -1, 0 or 1.
int CompareScaled(Wide a, int a_exponent, Wide b, int b_exponent) {
  const int a_bits = TopBit(a), b_bits = TopBit(b);
  const int a_top = a_bits + a_exponent, b_top = b_bits + b_exponent;
  if (a_top != b_top) return a_top < b_top ? -1 : 1;
  // The same leading place: the one of fewer bits shifted up to the other's.
  if (a_bits > b_bits)
    b <<= a_bits - b_bits;
  else
    a <<= b_bits - a_bits;
  return a == b ? 0 : (a < b ? -1 : 1);
}

// The order of digits x 10^exponent (digits nonzero) against ((sig << k) - 1) x 2^binary: in 128
// bits where the power of five fits, in whole numbers of any size beyond.
int CompareDecimalWithHalfway(std::uint64_t digits, int exponent, std::uint64_t sig, int k,
                              int binary) {
  if (exponent >= -kLargestFivePower && exponent <= kLargestFivePower) {
    Wide decimal = digits, halfway = (Wide{sig} << k) - 1;
    const auto five = kPowersOfFive[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
    if (exponent >= 0)
      decimal *= five;
    else
      halfway *= five;
    return CompareScaled(decimal, exponent, halfway, binary);
  }
  BigUint decimal(digits), halfway(sig);
  halfway.ShiftLeft(k);
  halfway.Subtract(BigUint(1));
  if (exponent >= 0)
    decimal.Multiply(BigUint::Pow10(exponent));
  else
    halfway.Multiply(BigUint::Pow10(-exponent));
  if (binary >= 0)
    halfway.ShiftLeft(binary);
  else
    decimal.ShiftLeft(-binary);
  return Compare(decimal, halfway);
}

// 10^0 to 10^27, every one exact.
Extended PowerOfTen(int n) {
  static const std::array<Extended, 28> powers = [] {
    std::array<Extended, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  return powers[static_cast<std::size_t>(n)];
}

Extended RoundBig(bool negative, int exponent, const BigUint& value, bool sticky) {
  int dropped = 0;
  bool below = false;
  const Wide top = value.Top128(dropped, below);
  return RoundPack(negative, exponent + dropped, top, sticky || below);
}

// The decimal exponent of the first digit of a value whose leading bit is 2^binary: this, or one
// more (78913 / 2^18 is log10(2) closely enough over the whole range).
int DecimalExponentEstimate(std::int64_t binary) {
  return static_cast<int>(binary >= 0 ? (binary * 78913) >> 18
                                      : -((-binary * 78913 + (1 << 18) - 1) >> 18));
}

// The whole part of a magnitude x 10^k, and of its fraction what the rounding needs: whether it is
// at least one half (guard) and whether anything is left beside that half (sticky).
struct Scaled {
  Wide whole;
  bool guard;
  bool sticky;
};

// Exactly in 128 bits, where they suffice: 10^k = 5^k x 2^k, and sig x 5^k < 2^127 for k <= 27;
// what remains of the power of two is a shift right that leaves a guard bit. Nothing elsewhere.
std::optional<Scaled> ScaleByPowerOfTen(const Unpacked& u, int k) {
  if (k < 0 || k >= static_cast<int>(kPowersOfFive.size())) return std::nullopt;
  const int shift = -(u.exponent + k);
  if (shift < 1 || shift > 127) return std::nullopt;
  const Wide product = Wide{u.sig} * kPowersOfFive[static_cast<std::size_t>(k)];
  const Wide with_guard = product >> (shift - 1);
  return Scaled{with_guard >> 1, (with_guard & 1) != 0, with_guard << (shift - 1) != product};
}

// The scaled value divided by ten, its whole part below 2^64.
Scaled Tenth(const Scaled& scaled) {
  const auto whole = static_cast<std::uint64_t>(scaled.whole);
  const std::uint64_t last = whole % 10;
  return Scaled{whole / 10, last >= 5, last % 5 != 0 || scaled.guard || scaled.sticky};
}

// Lanes of 16 bits, each below 100, as lanes of 8 bits holding their two digits, the tens in the
// lower one: x / 10 is x * 103 >> 10 for every x below 100, and no lane reaches into the next.
std::uint64_t DigitsOfPairs(std::uint64_t pairs) {
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
  return tens | (pairs - 10 * tens) << 8;
}

// The decimal digits of n < 10^8 as the eight bytes of a word, the first digit lowest: n split
// into lanes of 32 bits holding four digits each, then into lanes of 16 holding two (x / 100 is
// x * 10486 >> 20 for every x below 10^4).
std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t halves = n / 10000 | std::uint64_t{n % 10000} << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007F;
  return DigitsOfPairs((halves - 100 * hundreds) << 16 | hundreds);
}

// The same for n < 10^4 in the four lowest bytes.
std::uint64_t FourDigits(std::uint32_t n) { return DigitsOfPairs(n / 100 | (n % 100) << 16); }

// The lowest bytes of the word as characters, its lowest byte first.
template <std::size_t kBytes>
void StoreDigits(std::uint64_t word, char* text) {
  word += 0x3030303030303030;  // '0' in every byte
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(text, &word, kBytes);
  } else {
    for (std::size_t i = 0; i < kBytes; ++i) text[i] = static_cast<char>(word >> (8 * i));
  }
}

// digits (count of them) written out: the last eight, then the eight or four before them, then
// the four before those.
DecimalDigits WithDigits(std::uint64_t digits, int count, int exponent) {
  constexpr std::uint64_t kEightDigits = 100000000;
  DecimalDigits result;
  // The digits end at 24, and the first ones are written four or eight at a time: 19 digits at
  // most, the first at 5. What follows the digits stays zero, as in a result made empty.
  char text[24 + sizeof result.digit] = {};
  const std::uint64_t before = digits / kEightDigits;
  StoreDigits<8>(EightDigits(static_cast<std::uint32_t>(digits % kEightDigits)), text + 16);
  if (count > 16) {
    StoreDigits<8>(EightDigits(static_cast<std::uint32_t>(before % kEightDigits)), text + 8);
    StoreDigits<4>(FourDigits(static_cast<std::uint32_t>(before / kEightDigits)), text + 4);
  } else if (count > 12) {
    StoreDigits<8>(EightDigits(static_cast<std::uint32_t>(before)), text + 8);
  } else if (count > 8) {
    StoreDigits<4>(FourDigits(static_cast<std::uint32_t>(before)), text + 12);
  }
  std::memcpy(result.digit, text + 24 - count, sizeof result.digit);
  result.exponent = exponent;
  return result;
}

// count digits and the decimal exponent of the first.
struct Decimal {
  std::uint64_t digits;
  int exponent;
};

// The scaled value's whole part of count digits, rounded to nearest with ties to even.
Decimal Rounded(const Scaled& scaled, int count, int exponent) {
  auto digits = static_cast<std::uint64_t>(scaled.whole);
  if (scaled.guard && (scaled.sticky || (digits & 1) != 0)) ++digits;
  if (digits == kPowersOfTen[static_cast<std::size_t>(count)])  // carried into one more digit
    return {digits / 10, exponent + 1};
  return {digits, exponent};
}

// The digits where 128 bits suffice, nothing elsewhere.
std::optional<Decimal> DigitsOfScaled(const Unpacked& u, int count) {
  const auto smallest = kPowersOfTen[static_cast<std::size_t>(count - 1)];
  const Wide beyond = Wide{smallest} * 10;
  // The exponent of the first digit is the estimate or one more.
  const int estimate = DecimalExponentEstimate(u.exponent + 63);
  std::optional<Scaled> scaled = ScaleByPowerOfTen(u, count - 1 - estimate);
  if (!scaled || scaled->whole < smallest) return std::nullopt;
  if (scaled->whole < beyond) return Rounded(*scaled, count, estimate);
  // One digit too many: a tenth of the whole part is the whole part of a tenth, its last digit
  // the fraction's first.
  if (scaled->whole >> 64 == 0) return Rounded(Tenth(*scaled), count, estimate + 1);
  scaled = ScaleByPowerOfTen(u, count - 2 - estimate);
  if (!scaled || scaled->whole >= beyond) return std::nullopt;
  return Rounded(*scaled, count, estimate + 1);
}

// The digits from exact whole numbers of any size, for the values beyond DigitsOfScaled. Out of
// line, so that the common way does not carry the frame of this one.
[[gnu::noinline]] Decimal DigitsOfAnySize(const Unpacked& u, int count) {
  const auto smallest = kPowersOfTen[static_cast<std::size_t>(count - 1)];
  const Wide beyond = Wide{smallest} * 10;
  int exponent = DecimalExponentEstimate(u.exponent + 63);
  for (;;) {
    // digits = magnitude x 10^k, with its remainder against the denominator.
    const int k = count - 1 - exponent;
    BigUint numerator(u.sig), denominator(1);
    if (k >= 0)
      numerator.Multiply(BigUint::Pow10(k));
    else
      denominator = BigUint::Pow10(-k);
    if (u.exponent >= 0)
      numerator.ShiftLeft(u.exponent);
    else
      denominator.ShiftLeft(-u.exponent);
    BigUint quotient, remainder;
    DivideWithRemainder(numerator, denominator, quotient, remainder);
    // More than 64 bits: far too many digits, the exponent is too small.
    const Wide digits = quotient.BitLength() > 64 ? beyond : quotient.Low64();
    if (digits < smallest) {
      --exponent;
      continue;
    }
    if (digits >= beyond) {
      ++exponent;
      continue;
    }
    remainder.ShiftLeft(1);
    const int against_half = Compare(remainder, denominator);
    auto rounded = static_cast<std::uint64_t>(digits);
    if (against_half > 0 || (against_half == 0 && (rounded & 1) != 0)) ++rounded;
    if (rounded == beyond) return {smallest, exponent + 1};
    return {rounded, exponent};
  }
}

}  // namespace

Extended ParseDecimal(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  // The significant digits without leading zeros, and the power of ten of the last one.
  std::string digits;
  std::int64_t exponent = 0;
  bool after_point = false;
  for (; pos < text.size() && (text[pos] == '.' || (text[pos] >= '0' && text[pos] <= '9')); ++pos) {
    if (text[pos] == '.') {
      after_point = true;
      continue;
    }
    if (after_point) --exponent;
    if (digits.empty() && text[pos] == '0') continue;
    digits.push_back(text[pos]);
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool exponent_negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
      exponent_negative = text[pos++] == '-';
    std::int64_t written = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
      written = std::min<std::int64_t>(written * 10 + (text[pos] - '0'), 1000000);
    exponent += exponent_negative ? -written : written;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.empty()) return Extended::FromBits(negative, 0, 0);
  // Beyond these the value is surely past the largest Extended or below half the smallest.
  const auto magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
  if (magnitude > 4933) return Extended::Infinity(negative);
  if (magnitude < -4952) return Extended::FromBits(negative, 0, 0);

  // Few digits and a small power of ten: both exact in 64 bits, so one rounded operation gives
  // the correctly rounded value (10^27 = 2^27 x 5^27, and 5^27 < 2^63).
  if (digits.size() <= 19 && exponent >= -27 && exponent <= 27) {
    std::uint64_t whole = 0;
    for (char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const Extended value = RoundPack(negative, 0, whole, false);
    const Extended power = PowerOfTen(static_cast<int>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? value / power : value * power;
  }
  BigUint value;
  for (char c : digits) {
    value.MultiplySmall(10);
    value.AddSmall(static_cast<std::uint32_t>(c - '0'));
  }
  if (exponent >= 0) {
    value.Multiply(BigUint::Pow10(static_cast<int>(exponent)));
    return RoundBig(negative, 0, value, false);
  }
  // value / 10^-exponent, scaled so that the quotient has more bits than the rounding needs.
  const BigUint power = BigUint::Pow10(static_cast<int>(-exponent));
  const int shift = std::max(0, power.BitLength() - value.BitLength() + 66);
  value.ShiftLeft(shift);
  BigUint quotient, remainder;
  DivideWithRemainder(value, power, quotient, remainder);
  return RoundBig(negative, -shift, quotient, !remainder.IsZero());
}

DecimalDigits SignificantDigits(Extended magnitude, int count) {
  const Unpacked u = Unpack(magnitude);
  const std::optional<Decimal> scaled = DigitsOfScaled(u, count);
  const Decimal decimal = scaled ? *scaled : DigitsOfAnySize(u, count);
  return WithDigits(decimal.digits, count, decimal.exponent);
}

namespace {

// Where the decimal d.digits x 10^-k (k from its count and exponent) lies against units of u's
// last bit, in 128 bits: u x 10^k is sig x 5^k units of 2^-shift, and a unit of the last bit is
// 5^k of those.
Nearness NearnessOf(const Unpacked& u, const Decimal& d, int count, std::uint64_t units) {
  const int k = count - 1 - d.exponent;
  if (k < 0 || k >= static_cast<int>(kPowersOfFive.size())) return Nearness::kUntold;
  const int shift = -(u.exponent + k);
  if (shift < 1 || shift > 127) return Nearness::kUntold;
  const auto five = kPowersOfFive[static_cast<std::size_t>(k)];
  const Wide product = Wide{u.sig} * five;
  const Wide whole = product >> shift, below = product - (whole << shift);
  // The digits are the whole part or one more, so the distance is less than 2^shift.
  Wide distance = 0;
  if (d.digits == whole)
    distance = below;
  else if (d.digits == whole + 1)
    distance = (Wide{1} << shift) - below;
  else
    return Nearness::kUntold;
  if (distance <= Wide{units - 1} * five) return Nearness::kWithin;
  if (distance >= Wide{units + 1} * five) return Nearness::kBeyond;
  return Nearness::kUntold;
}

}  // namespace

NearDigits SignificantDigitsNear(Extended magnitude, int count, std::uint64_t units) {
  const Unpacked u = Unpack(magnitude);
  const std::optional<Decimal> scaled = DigitsOfScaled(u, count);
  if (!scaled) return {SignificantDigits(magnitude, count), Nearness::kUntold};
  return {WithDigits(scaled->digits, count, scaled->exponent),
          NearnessOf(u, *scaled, count, units)};
}

bool ReadsAsAtLeast(std::uint64_t digits, int exponent, Extended x) {
  if (digits == 0) return false;
  const std::uint64_t sig = x.significand();
  // The Extended below x is a unit of x's last bit less, half a unit where x is a power of two
  // above the subnormals: the halfway point is (sig x 2^k - 1) units of 2^-k.
  const int k = sig == std::uint64_t{1} << 63 && x.exponent() > 1 ? 2 : 1;
  const int unit = std::max<int>(x.exponent(), 1) - Extended::kBias - 63;
  const int order = CompareDecimalWithHalfway(digits, exponent, sig, k, unit - k);
  return order > 0 || (order == 0 && (sig & 1) == 0);
}

}  // namespace calc
