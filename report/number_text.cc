#include "report/number_text.h"

#include <cstdio>
#include <cstdlib>

namespace report {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentFormFrom = 36;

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

// Keeps the first n digits, the first dropped digit deciding, half away from zero. The digits
// kept are returned; a carry out of the first digit leaves "1" and raises the exponent.
std::string RoundToDecimals(const DecimalDigits& digits, int n, int& exponent) {
  exponent = digits.exponent;
  if (n >= kSignificantDigits) return std::string(digits.digit, kSignificantDigits);
  if (n < 0) return "";
  std::string kept(digits.digit, static_cast<std::size_t>(n));
  if (digits.digit[n] < '5') return kept;
  for (int i = n - 1; i >= 0; --i) {
    if (kept[static_cast<std::size_t>(i)] != '9') {
      ++kept[static_cast<std::size_t>(i)];
      return kept;
    }
    kept[static_cast<std::size_t>(i)] = '0';
  }
  ++exponent;  // all nines, or no digit kept and d0 of 5 or more
  return "1";
}

// The digit at decimal position p of the kept digits (position 0 is d0), "0" past their end.
char DigitAt(const std::string& kept, int p) {
  return p >= 0 && p < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(p)] : '0';
}

std::string PadToWidth(std::string text, std::int16_t width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

std::string NumberText(calc::Extended value, std::int16_t width, int decimals) {
  if (decimals > kSignificantDigits) decimals = kSignificantDigits;
  const bool negative = value < 0;  // -0 is not below zero
  const calc::Extended magnitude = calc::Abs(value);

  std::string kept;
  int exponent = 0;
  if (magnitude != 0) {
    const DecimalDigits digits = calc::SignificantDigits(magnitude, kSignificantDigits);
    if (digits.exponent >= kExponentFormFrom)
      return PadToWidth(ExponentForm(negative, digits), width);
    kept = RoundToDecimals(digits, decimals + digits.exponent + 1, exponent);
    if (kept.empty()) exponent = 0;
  }

  std::string text = negative ? "-" : "";
  if (exponent < 0 || kept.empty()) {
    text += '0';
  } else {
    for (int p = 0; p <= exponent; ++p) text += DigitAt(kept, p);
  }
  if (decimals > 0) {
    text += '.';
    // Decimal i (from 1) is 10^-i, the digit at position exponent + i of the kept digits.
    for (int i = 1; i <= decimals; ++i) text += kept.empty() ? '0' : DigitAt(kept, exponent + i);
  }
  return PadToWidth(text, width);
}

std::string IntegerText(std::int32_t value, std::int16_t width) {
  return PadToWidth(std::to_string(value), width);
}

}  // namespace report
