// The text form of numbers: fixed-point decimal text with a point, and whole numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "calc/extended.h"

namespace report {

// value at working precision (always finite) as decimal text with the given number of decimals (at
// most 18), rounded half away from zero on its 18 significant digits; a negative value keeps its
// "-" even when it rounds to zero. From 10^36 on, the exponent form " d.ddddddddddddddddE+dddd".
// Spaces in front bring the text to width.
std::string NumberText(calc::Extended value, std::int16_t width, int decimals);
// The same text added to out.
void AppendNumberText(std::string& out, calc::Extended value, std::int16_t width, int decimals);

std::string IntegerText(std::int32_t value, std::int16_t width);

// The longest text of NumberText beyond its padding: a sign, 37 whole digits (10^36 less a rounding
// up), a point and 18 decimals.
inline constexpr std::size_t kLongestNumberText = 57;

// NumberText(value, 1, decimals) for numbers that come again and again (a month's quantities in
// its lines, the year's figures and the constants in every month), each worked out once while it
// keeps its slot: a slot holds the last number that falls in it.
class NumberTexts {
 public:
  NumberTexts();
  // Valid until the next call. The text begins kLongestNumberText bytes that may all be read, so
  // that a copy may take a fixed count of them.
  // The slot's text when it holds the value at these decimals (here, so that a number met again
  // costs no call), made anew otherwise.
  std::string_view Text(calc::Extended value, int decimals) {
    Slot& slot = slots_[SlotOf(value)];
    // The exponent first: an empty slot's is no value's, and only a slot taken has its other
    // bytes made.
    if (slot.exponent == value.exponent() && slot.significand == value.significand() &&
        slot.negative == value.negative() && slot.decimals == decimals)
      return {&texts_[std::size_t{slot.text} * kLongestNumberText], slot.length};
    return Make(slot, value, decimals);
  }

 private:
  static constexpr int kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  // The value by its bits; an empty slot's exponent is one no Extended has. The slots are small and
  // their texts apart, handed out as slots are first taken, so that a run touches the memory of
  // the texts it makes and not of every slot (a fresh page costs a fault).
  struct Slot {
    std::uint64_t significand;
    std::uint16_t exponent;
    bool negative;
    std::uint8_t length;
    std::int8_t decimals;
    std::uint16_t text;  // its text's place in texts_, in kLongestNumberText bytes
  };
  // By the value alone: the same value at other decimals takes the slot over.
  static std::size_t SlotOf(calc::Extended value) {
    const std::uint64_t key =
        value.significand() ^ (std::uint64_t{value.exponent()} << 1) ^ (value.negative() ? 1u : 0u);
    return (key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits);
  }
  std::string_view Make(Slot& slot, calc::Extended value, int decimals);

  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<char[]> texts_;
  std::uint16_t texts_given_ = 0;
};

}  // namespace report
