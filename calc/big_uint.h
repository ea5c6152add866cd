// Whole numbers of any size, for the exact decimal reading and digits of Extended where 128 bits do
// not hold the values: long decimals, large powers of ten, the far ends of the range. Only those
// rare ways use them, so they are written for plainness, not speed.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/extended.h"

namespace calc::extended_detail {

class BigUint {
 public:
  explicit BigUint(std::uint64_t value = 0);
  static BigUint Pow10(int n);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  bool Bit(int i) const;

  void MultiplySmall(std::uint32_t factor);
  void AddSmall(std::uint32_t addend);
  void Multiply(const BigUint& other);
  void ShiftLeft(int bits);
  // The bits from bit `from` upward (from >= 0), as a new number.
  BigUint ShiftedRight(int from) const;
  // Whether any bit below bit `below` is set.
  bool AnyBitBelow(int below) const;
  friend int Compare(const BigUint& a, const BigUint& b);
  void Subtract(const BigUint& other);  // *this >= other
  // The top 128 bits (all of them when fewer), how many bits lie below them, and whether any of
  // those is set.
  Wide Top128(int& dropped, bool& sticky) const;
  std::uint64_t Low64() const;

  // Long division one quotient bit at a time: there are few of them wherever it is used here.
  friend void DivideWithRemainder(const BigUint& n, const BigUint& d, BigUint& quotient,
                                  BigUint& remainder);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // lowest first
};

int Compare(const BigUint& a, const BigUint& b);
void DivideWithRemainder(const BigUint& n, const BigUint& d, BigUint& quotient, BigUint& remainder);

}  // namespace calc::extended_detail
