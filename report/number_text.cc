#include "report/number_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace report {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentFormFrom = 36;
// Above the 15 bits of an Extended's exponent.
constexpr std::uint16_t kNoExponent = 0xFFFF;

using calc::DecimalDigits;

std::string ExponentForm(bool negative, const DecimalDigits& digits) {
  std::string text(1, negative ? '-' : ' ');
  text += digits.digit[0];
  text += '.';
  text.append(digits.digit + 1, kSignificantDigits - 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%04d", digits.exponent < 0 ? '-' : '+',
                std::abs(digits.exponent));
  return text + exponent;
}

// The digits kept of the 18 by decimal position (position 0 is d0), "0" past them up to the last
// position a fixed form shows (10^36 less a rounding up has 37 whole digits, then 18 decimals).
struct Kept {
  char digit[kExponentFormFrom + 1 + kSignificantDigits];
  int count;
};

Kept NoDigits() {
  Kept kept{};
  std::fill(std::begin(kept.digit), std::end(kept.digit), '0');
  return kept;
}

// Keeps the first n digits, the first dropped digit deciding, half away from zero; a carry out of
// the first digit leaves "1" and raises the exponent.
Kept RoundToDecimals(const DecimalDigits& digits, int n, int& exponent) {
  exponent = digits.exponent;
  Kept kept = NoDigits();
  if (n < 0) return kept;
  kept.count = n < kSignificantDigits ? n : kSignificantDigits;
  std::copy_n(digits.digit, kept.count, kept.digit);
  if (n >= kSignificantDigits || digits.digit[n] < '5') return kept;
  for (int i = n - 1; i >= 0; --i) {
    if (kept.digit[i] != '9') {
      ++kept.digit[i];
      return kept;
    }
    kept.digit[i] = '0';
  }
  ++exponent;  // all nines, or no digit kept and d0 of 5 or more
  kept.digit[0] = '1';
  kept.count = 1;
  return kept;
}

// Spaces in front of text bring it to width.
void AppendPadded(std::string& out, std::string_view text, std::int16_t width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

// The text of AppendNumberText without padding written at out, which has room for the longest; its
// length returned.
std::size_t WriteNumberText(char* out, calc::Extended value, int decimals) {
  if (decimals > kSignificantDigits) decimals = kSignificantDigits;
  const bool negative = value < 0;  // -0 is not below zero
  const calc::Extended magnitude = calc::Abs(value);

  Kept kept = NoDigits();
  int exponent = 0;
  if (magnitude != 0) {
    const DecimalDigits digits = calc::SignificantDigits(magnitude, kSignificantDigits);
    if (digits.exponent >= kExponentFormFrom) {
      const std::string text = ExponentForm(negative, digits);
      std::copy(text.begin(), text.end(), out);
      return text.size();
    }
    kept = RoundToDecimals(digits, decimals + digits.exponent + 1, exponent);
    if (kept.count == 0) exponent = 0;
  }

  char* end = out;
  if (negative) *end++ = '-';
  if (exponent < 0 || kept.count == 0)
    *end++ = '0';
  else
    end = std::copy_n(kept.digit, exponent + 1, end);
  if (decimals > 0) {
    *end++ = '.';
    // Decimal i (from 1) is 10^-i, the digit at position exponent + i of the kept digits.
    for (int p = exponent + 1; p <= exponent + decimals; ++p) *end++ = p < 0 ? '0' : kept.digit[p];
  }
  return static_cast<std::size_t>(end - out);
}

}  // namespace

void AppendNumberText(std::string& out, calc::Extended value, std::int16_t width, int decimals) {
  char text[kLongestNumberText];
  AppendPadded(out, std::string_view(text, WriteNumberText(text, value, decimals)), width);
}

std::string NumberText(calc::Extended value, std::int16_t width, int decimals) {
  std::string text;
  AppendNumberText(text, value, width, decimals);
  return text;
}

std::string IntegerText(std::int32_t value, std::int16_t width) {
  std::string text;
  AppendPadded(text, std::to_string(value), width);
  return text;
}

NumberTexts::NumberTexts()
    : slots_(new Slot[kSlots]), texts_(new char[kSlots * kLongestNumberText]) {
  for (std::size_t i = 0; i < kSlots; ++i) slots_[i].exponent = kNoExponent;
}

std::string_view NumberTexts::Make(Slot& slot, calc::Extended value, int decimals) {
  if (slot.exponent == kNoExponent) slot.text = texts_given_++;
  char* const text = &texts_[std::size_t{slot.text} * kLongestNumberText];
  slot.significand = value.significand();
  slot.exponent = value.exponent();
  slot.negative = value.negative();
  slot.decimals = static_cast<std::int8_t>(decimals);
  slot.length = static_cast<std::uint8_t>(WriteNumberText(text, value, decimals));
  return {text, slot.length};
}

}  // namespace report
