#include "calc/extended.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calc {
namespace {

using extended_detail::RoundPack;
using extended_detail::TopBit;
using extended_detail::Wide;

constexpr Extended kNaN = Extended::FromBits(true, Extended::kMaxExponent, 0xC000000000000000);

// A finite nonzero value as sig x 2^exponent with the leading bit of sig at bit 63.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t sig;
};

Unpacked Unpack(Extended x) {
  Unpacked u{x.negative(), x.exponent() - Extended::kBias - 63, x.significand()};
  if (x.exponent() == 0) {  // subnormal: the exponent of the smallest normal, then normalized
    const int shift = __builtin_clzll(u.sig);
    u.sig <<= shift;
    u.exponent = 1 - Extended::kBias - 63 - shift;
  }
  return u;
}

// --- Whole numbers of any size, for exact decimal reading and digits.
class BigUint {
 public:
  explicit BigUint(std::uint64_t value = 0) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }
  static BigUint Pow10(int n) {
    BigUint p(1);
    for (; n >= 9; n -= 9) p.MultiplySmall(1000000000);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 10;
    p.MultiplySmall(rest);
    return p;
  }

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + TopBit(limbs_.back()) + 1;
  }
  bool Bit(int i) const {
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }
  void AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      carry += limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }
  void Multiply(const BigUint& other) {
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
        carry += std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j];
        product[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
      product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    Trim();
  }
  void ShiftLeft(int bits) {
    if (limbs_.empty() || bits == 0) return;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    limbs_.insert(limbs_.begin(), whole, 0);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = whole; i < limbs_.size(); ++i) {
        const std::uint32_t next = limbs_[i] >> (32 - part);
        limbs_[i] = (limbs_[i] << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }
  // The bits from bit `from` upward (from >= 0), as a new number.
  BigUint ShiftedRight(int from) const {
    BigUint out;
    const auto whole = static_cast<std::size_t>(from / 32);
    const int part = from % 32;
    if (whole >= limbs_.size()) return out;
    out.limbs_.assign(limbs_.begin() + static_cast<std::ptrdiff_t>(whole), limbs_.end());
    if (part != 0) {
      for (std::size_t i = 0; i < out.limbs_.size(); ++i) {
        const std::uint32_t next = i + 1 < out.limbs_.size() ? out.limbs_[i + 1] : 0;
        out.limbs_[i] = (out.limbs_[i] >> part) | (next << (32 - part));
      }
    }
    out.Trim();
    return out;
  }
  // Whether any bit below bit `below` is set.
  bool AnyBitBelow(int below) const {
    const auto whole = static_cast<std::size_t>(below / 32);
    for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i)
      if (limbs_[i] != 0) return true;
    const int part = below % 32;
    return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((1u << part) - 1)) != 0;
  }
  friend int Compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }
  void Subtract(const BigUint& other) {  // *this >= other
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t d = std::int64_t{limbs_[i]} - borrow -
                       (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = d < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    Trim();
  }
  // The top 128 bits (all of them when fewer), how many bits lie below them, and whether any of
  // those is set.
  Wide Top128(int& dropped, bool& sticky) const {
    dropped = std::max(0, BitLength() - 128);
    sticky = AnyBitBelow(dropped);
    const BigUint top = ShiftedRight(dropped);
    Wide value = 0;
    for (std::size_t i = top.limbs_.size(); i-- > 0;) value = (value << 32) | top.limbs_[i];
    return value;
  }
  std::uint64_t Low64() const {
    std::uint64_t v = 0;
    for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
      v = (v << 32) | limbs_[i];
    return v;
  }

  // Long division one quotient bit at a time: there are few of them wherever it is used here.
  friend void DivideWithRemainder(const BigUint& n, const BigUint& d, BigUint& quotient,
                                  BigUint& remainder) {
    quotient = BigUint();
    const int n_bits = n.BitLength(), d_bits = d.BitLength();
    if (n_bits < d_bits) {
      remainder = n;
      return;
    }
    remainder = n.ShiftedRight(n_bits - (d_bits - 1));  // fewer bits than d: below it
    for (int i = n_bits - d_bits; i >= 0; --i) {
      remainder.ShiftLeft(1);
      if (n.Bit(i)) {
        if (remainder.IsZero())
          remainder = BigUint(1);
        else
          remainder.limbs_[0] |= 1;
      }
      quotient.ShiftLeft(1);
      if (Compare(remainder, d) >= 0) {
        remainder.Subtract(d);
        if (quotient.IsZero())
          quotient = BigUint(1);
        else
          quotient.limbs_[0] |= 1;
      }
    }
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;  // lowest first
};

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
