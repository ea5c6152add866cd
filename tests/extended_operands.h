// Operands for the tests of Extended, from a fixed generator, and a checksum of results.
#pragma once

#include <cstdint>
#include <random>

#include "calc/extended.h"

namespace testing_support {

using calc::Extended;

// A fixed generator of operands of the shapes where a rounding goes wrong: Real-like values,
// full 64-bit significands, few set bits, subnormals, values near overflow, near-cancellation
// and exact halfway cases.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits() { return random_(); }

  // Every draw is a statement of its own: the order of a function's arguments is the
  // compiler's choice, and the cases must be the same on every platform.
  Extended Any() {
    const bool negative = (Bits() & 1) != 0;
    const std::uint64_t shape = Bits() % 8;
    if (shape == 0) {  // a Real: 40 significant bits, a Real's range
      const std::uint16_t exponent = Exponent(16383 - 128, 16383 + 127);
      return Extended::FromBits(negative, exponent, Normal() & ~((std::uint64_t{1} << 24) - 1));
    }
    if (shape == 1) {  // few set bits
      const std::uint16_t exponent = Exponent(16383 - 80, 16383 + 80);
      const std::uint64_t one = std::uint64_t{1} << (Bits() % 63);
      const std::uint64_t other = std::uint64_t{1} << (Bits() % 63);
      return Extended::FromBits(negative, exponent, (std::uint64_t{1} << 63) | one | other);
    }
    if (shape == 2) {  // a subnormal
      const std::uint64_t bits = Bits();
      return Extended::FromBits(negative, 0, bits >> (1 + Bits() % 63));
    }
    if (shape == 5)  // small whole numbers and zeros
      return Extended::FromInteger(static_cast<std::int64_t>(Bits() % 2001) - 1000);
    const std::uint16_t exponent = shape == 3   ? Exponent(0x7FFE - 70, 0x7FFE)  // near overflow
                                   : shape == 4 ? Exponent(1, 70)                // near underflow
                                                : Exponent(16383 - 200, 16383 + 200);
    return Extended::FromBits(negative, exponent, Normal());
  }

  // b chosen against a: a near-cancellation, or half an ulp of a for a tie.
  Extended Against(Extended a) {
    if (a.IsZero() || !a.IsFinite() || a.exponent() < 100) return Any();
    const std::uint64_t shape = Bits() % 4;
    if (shape == 0)  // a - b cancels all but a few bits
      return Extended::FromBits(!a.negative(), a.exponent(), a.significand() ^ (Bits() % 16));
    if (shape == 1) {  // an exact tie: half of a's last bit, or just above or below it
      const bool off = Bits() % 3 == 0;
      const std::uint64_t by = off ? Bits() % 2 : 0;
      return Extended::FromBits(a.negative(), static_cast<std::uint16_t>(a.exponent() - 64),
                                (std::uint64_t{1} << 63) + by);
    }
    if (shape == 2) {  // far below a
      const bool negative = (Bits() & 1) != 0;
      const auto exponent = static_cast<std::uint16_t>(a.exponent() - 60 - Bits() % 80);
      return Extended::FromBits(negative, exponent, Normal());
    }
    return Any();
  }

 private:
  std::uint16_t Exponent(int low, int high) {
    return static_cast<std::uint16_t>(
        low + static_cast<int>(Bits() % static_cast<std::uint64_t>(high - low + 1)));
  }
  std::uint64_t Normal() { return Bits() | (std::uint64_t{1} << 63); }
  std::mt19937_64 random_;
};

// A running checksum of results, the same on every processor when every result is right.
struct Checksum {
  std::uint64_t sum = 1469598103934665603ULL;
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) sum = (sum ^ (v & 0xFF)) * 1099511628211ULL;
  }
  void Add(Extended x) {
    Add(x.significand());
    Add(std::uint64_t{x.exponent()} | (std::uint64_t{x.negative()} << 16));
  }
};

// The fixed cases of the checksum, the same sequence on every platform: arithmetic(a, b) for
// operand pairs, digits(v) for positive finite values.
template <typename Arithmetic, typename Digits>
void FixedCases(Arithmetic arithmetic, Digits digits) {
  Operands operands(20261222);
  for (int i = 0; i < 200000; ++i) {
    const Extended a = operands.Any();
    arithmetic(a, operands.Against(a));
  }
  for (int i = 0; i < 2000; ++i) {
    const Extended v = calc::Abs(operands.Any());
    if (!v.IsZero() && v.IsFinite()) digits(v);
  }
}

}  // namespace testing_support
