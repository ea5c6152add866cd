// Fuzzes NumberText over arbitrary finite long doubles, widths and decimals. The text is at most
// 56 characters beyond its padding, holds only its own characters, and reads back as the value
// rounded to its decimals.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "report/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  long double value = 0;
  std::memcpy(&value, data, 10);
  if (!std::isfinite(value)) return 0;
  const int decimals = data[10] % 21;
  const auto width = static_cast<std::int16_t>(static_cast<int>(data[11] % 80) - 10);
  const std::string text = report::NumberText(value, width, decimals);
  if (value != 0) {
    const report::Digits fast = report::SignificantDigits(std::fabs(value));
    const report::Digits slow = report::PrintedDigits(std::fabs(value));
    if (std::memcmp(fast.d, slow.d, 18) != 0 || fast.exponent != slow.exponent) std::abort();
  }

  std::size_t first = text.find_first_not_of(' ');
  if (text.size() < static_cast<std::size_t>(std::max<int>(width, 0))) std::abort();
  if (text.find_first_not_of("0123456789-. E+") != std::string::npos) std::abort();
  if (first == std::string::npos) std::abort();
  const bool exponent_form = text.find('E') != std::string::npos;
  if (exponent_form != (std::fabs(value) >= 1e36L)) std::abort();
  if (exponent_form && first > 0 && value >= 0) --first;  // the form's own leading space
  if (text.size() - first > 56) std::abort();
  if ((text[first] == '-') != (value < 0)) std::abort();

  // The 18 digits of a value near the largest long double may read back as infinity.
  const long double back = std::strtold(text.c_str(), nullptr);
  if (!std::isfinite(back)) return 0;
  const long double allowed =
      (exponent_form ? 0 : 0.5L * std::pow(10.0L, -std::min(decimals, 18))) +
      std::fabs(value) * 1e-17L;
  if (std::fabs(back - value) > allowed) std::abort();
  return 0;
}
