// Fuzzes the number grammar of the input dialogue: whatever the grammar takes, strtold reads as
// a whole, and its rounding to a Real is within half a unit of the 40th bit or says "too large".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/real.h"
#include "input/input_dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  if (!input::IsNumberText(text)) return 0;
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size()) std::abort();  // the grammar took what strtold won't
  const std::optional<calc::Real> real = calc::RoundToReal(value);
  if (!real) {
    if (std::isfinite(value) && std::fabs(value) < 1.7e38L) std::abort();
    return 0;
  }
  const long double stored = *real;
  if (stored != 0 && std::fabs(stored - value) > std::fabs(value) * 0x1p-40L) std::abort();
  if (stored == 0 && std::fabs(value) >= 0x1p-128L) std::abort();
  return 0;
}
