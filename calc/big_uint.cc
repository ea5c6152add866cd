/*
 * Arithmetic on unsigned whole numbers held as 32-bit limbs, lowest first. The top limb is never
 * zero and zero itself has no limbs; the bit length, the comparison and the zero test rest on that
 * form, so operations that can leave zeros on top end with Trim. Sums and products of limbs run
 * through a 64-bit carry whose low half is stored and high half passed on. Division is built from
 * the shifts, the comparison and the subtraction.
 */
#include "calc/big_uint.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace calc::extended_detail {

BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUint BigUint::Pow10(int n) {
  BigUint p(1);
  // 10^9 is the largest power of ten that fits a limb. For n = 20 two rounds leave n = 2, and the
  // last factor is 100.
  for (; n >= 9; n -= 9) p.MultiplySmall(1000000000);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 10;
  p.MultiplySmall(rest);
  return p;
}

int BigUint::BitLength() const {
  if (limbs_.empty()) return 0;
  // 2^32 has the limbs {0, 1}: 32 * 1 + 0 + 1 = 33 bits.
  return static_cast<int>(32 * (limbs_.size() - 1)) + TopBit(limbs_.back()) + 1;
}

bool BigUint::Bit(int i) const {
  const auto limb = static_cast<std::size_t>(i / 32);
  return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
}

void BigUint::MultiplySmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    carry += std::uint64_t{limb} * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // A factor of 0 leaves nothing but zero limbs.
  Trim();
}

void BigUint::AddSmall(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) limbs_.push_back(0);
    carry += limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
}

void BigUint::Multiply(const BigUint& other) {
  // Built apart from both operands, so other may be *this.
  std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      carry += std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j];
      product[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    // No earlier row has reached this limb, so the carry is stored, not added.
    product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  limbs_ = std::move(product);
  Trim();
}

void BigUint::ShiftLeft(int bits) {
  // Zero must stay without limbs; inserted low limbs would break that.
  if (limbs_.empty() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  limbs_.insert(limbs_.begin(), whole, 0);
  // With part 0 the shift by 32 - part would be undefined.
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

BigUint BigUint::ShiftedRight(int from) const {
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

bool BigUint::AnyBitBelow(int below) const {
  const auto whole = static_cast<std::size_t>(below / 32);
  for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i)
    if (limbs_[i] != 0) return true;
  const int part = below % 32;
  return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((1u << part) - 1)) != 0;
}

int Compare(const BigUint& a, const BigUint& b) {
  // With no zero limbs on top, the longer number is the larger.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  return 0;
}

void BigUint::Subtract(const BigUint& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t d = std::int64_t{limbs_[i]} - borrow -
                     (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
    // d is at least -2^32, so one borrow of 2^32 brings it back into a limb's range.
    borrow = d < 0 ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  Trim();
}

Wide BigUint::Top128(int& dropped, bool& sticky) const {
  // A number of 130 bits drops 2; one of 128 or fewer drops none, and sticky is then false.
  dropped = std::max(0, BitLength() - 128);
  sticky = AnyBitBelow(dropped);
  const BigUint top = ShiftedRight(dropped);
  Wide value = 0;
  for (std::size_t i = top.limbs_.size(); i-- > 0;) value = (value << 32) | top.limbs_[i];
  return value;
}

std::uint64_t BigUint::Low64() const {
  std::uint64_t v = 0;
  for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;) v = (v << 32) | limbs_[i];
  return v;
}

// Neither output may be n or d, which are still read after the outputs are first written.
void DivideWithRemainder(const BigUint& n, const BigUint& d, BigUint& quotient,
                         BigUint& remainder) {
  quotient = BigUint();
  const int n_bits = n.BitLength(), d_bits = d.BitLength();
  if (n_bits < d_bits) {
    remainder = n;
    return;
  }
  // For 13 / 3 this starts at 1101 >> 3 = 1; the three rounds then give quotient 1, 2, 4 and
  // remainder 0, 0, 1.
  remainder = n.ShiftedRight(n_bits - (d_bits - 1));  // fewer bits than d: below it
  for (int i = n_bits - d_bits; i >= 0; --i) {
    remainder.ShiftLeft(1);
    if (n.Bit(i)) {
      // Zero has no lowest limb to set the bit in.
      if (remainder.IsZero())
        remainder = BigUint(1);
      else
        remainder.limbs_[0] |= 1;
    }
    quotient.ShiftLeft(1);
    // The remainder was below d before the doubling, so one subtraction is enough.
    if (Compare(remainder, d) >= 0) {
      remainder.Subtract(d);
      if (quotient.IsZero())
        quotient = BigUint(1);
      else
        quotient.limbs_[0] |= 1;
    }
  }
}

void BigUint::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace calc::extended_detail
