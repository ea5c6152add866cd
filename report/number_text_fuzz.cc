// Fuzzes NumberText over arbitrary finite values of the working precision, widths and decimals.
// The text is at most 56 characters beyond its padding, holds only its own characters, and reads
// back as the value rounded to its decimals.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/number_text.h"
#include "tests/fuzz_extended.h"

using calc::Extended;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  const Extended value = testing_support::ExtendedFromBytes(data);
  if (!value.IsFinite()) return 0;
  const int decimals = data[10] % 21;
  const auto width = static_cast<std::int16_t>(static_cast<int>(data[11] % 80) - 10);
  const std::string text = report::NumberText(value, width, decimals);

  std::size_t first = text.find_first_not_of(' ');
  if (text.size() < static_cast<std::size_t>(std::max<int>(width, 0))) std::abort();
  if (text.find_first_not_of("0123456789-. E+") != std::string::npos) std::abort();
  if (first == std::string::npos) std::abort();
  const bool exponent_form = text.find('E') != std::string::npos;
  if (exponent_form != (calc::Abs(value) >= calc::ParseDecimal("1e36"))) std::abort();
  if (exponent_form && first > 0 && value >= 0) --first;  // the form's own leading space
  if (text.size() - first > 56) std::abort();
  if ((text[first] == '-') != (value < 0)) std::abort();

  // The 18 digits of a value near the largest Extended may read back as infinity.
  const Extended back = calc::ParseDecimal(text.substr(text.find_first_not_of(' ')));
  if (!back.IsFinite()) return 0;
  const Extended half_unit =
      exponent_form ? Extended()
                    : calc::ParseDecimal("5e-" + std::to_string(std::min(decimals, 18) + 1));
  const Extended allowed = half_unit + calc::Abs(value) * calc::ParseDecimal("1e-17");
  if (calc::Abs(back - value) > allowed) std::abort();
  return 0;
}
