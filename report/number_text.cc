#include "report/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace report {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentFormFrom = 36;

}  // namespace

// The digits the slow way: glibc prints long doubles with correctly rounded digits.
Digits PrintedDigits(long double magnitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, magnitude);
  Digits digits{};
  digits.d[0] = text[0];
  for (int i = 1; i < kSignificantDigits; ++i) digits.d[i] = text[i + 1];  // skip the point
  digits.exponent = std::atoi(text + kSignificantDigits + 2);              // after the "e"
  return digits;
}

namespace {

// The same digits by exact integer arithmetic, for magnitudes from 0.01 to 10^17, where the
// product of the 64-bit significand and the power of ten fits in 128 bits: every number of the
// report lies there. Ties go to even, as printf's do in the default rounding mode.
std::optional<Digits> ExactDigits(long double magnitude) {
  if (!(magnitude >= 0.01L && magnitude < 1e17L)) return std::nullopt;
  int binary_exponent = 0;
  const long double fraction = std::frexp(magnitude, &binary_exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int shift = 64 - binary_exponent;  // magnitude = significand / 2^shift
  if (shift <= 0 || shift >= 127) return std::nullopt;

  __extension__ using Wide = unsigned __int128;
  constexpr std::uint64_t kLow = 100000000000000000ULL;  // 10^17: the smallest 18-digit number
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = kSignificantDigits - 1 - exponent;
    if (k < 0 || k > 19) return std::nullopt;
    Wide scale = 1;
    for (int i = 0; i < k; ++i) scale *= 10;
    const Wide product = static_cast<Wide>(significand) * scale;
    Wide digits = product >> shift;
    // The estimate of the exponent may be one off near a power of ten: judged before rounding.
    if (digits < kLow) {
      --exponent;
      continue;
    }
    if (digits >= static_cast<Wide>(kLow) * 10) {
      ++exponent;
      continue;
    }
    const Wide rest = product - (digits << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
    if (digits == static_cast<Wide>(kLow) * 10) {  // the rounding carried into a 19th digit
      digits = kLow;
      ++exponent;
    }
    Digits result{};
    auto value = static_cast<std::uint64_t>(digits);
    for (int i = kSignificantDigits - 1; i >= 0; --i, value /= 10)
      result.d[i] = static_cast<char>('0' + value % 10);
    result.exponent = exponent;
    return result;
  }
  return std::nullopt;
}

}  // namespace

Digits SignificantDigits(long double magnitude) {
  if (const std::optional<Digits> exact = ExactDigits(magnitude)) return *exact;
  return PrintedDigits(magnitude);
}

namespace {

std::string ExponentForm(bool negative, const Digits& digits) {
  std::string text(1, negative ? '-' : ' ');
  text += digits.d[0];
  text += '.';
  text.append(digits.d + 1, kSignificantDigits - 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%04d", digits.exponent < 0 ? '-' : '+',
                std::abs(digits.exponent));
  return text + exponent;
}

// Keeps the first n digits, the first dropped digit deciding, half away from zero. The digits
// kept are returned; a carry out of the first digit leaves "1" and raises the exponent.
std::string RoundToDecimals(const Digits& digits, int n, int& exponent) {
  exponent = digits.exponent;
  if (n >= kSignificantDigits) return std::string(digits.d, kSignificantDigits);
  if (n < 0) return "";
  std::string kept(digits.d, static_cast<std::size_t>(n));
  if (digits.d[n] < '5') return kept;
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

std::string NumberText(long double value, std::int16_t width, int decimals) {
  if (decimals > kSignificantDigits) decimals = kSignificantDigits;
  const bool negative = value < 0;  // -0 is not below zero
  const long double magnitude = std::fabs(value);

  std::string kept;
  int exponent = 0;
  if (magnitude != 0) {
    const Digits digits = SignificantDigits(magnitude);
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
