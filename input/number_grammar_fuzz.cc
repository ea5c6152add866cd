// Fuzzes the number grammar of the input dialogue: whatever the grammar takes, strtold reads as a
// whole and to the very bits the program's own decimal reading gives; its rounding to a Real is
// within half a unit of the 40th bit or says "too large".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/real.h"
#include "input/input_dialogue.h"

using calc::Extended;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  if (!input::IsNumberText(text)) return 0;
  char* end = nullptr;
  const long double reference = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size()) std::abort();  // the grammar took what strtold won't
  const Extended value = calc::ParseDecimal(text);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, &reference, 8);
  std::memcpy(&top, reinterpret_cast<const char*>(&reference) + 8, 2);
  if (!SameBits(value, Extended::FromBits(top >> 15, top & 0x7FFF, significand))) std::abort();

  const std::optional<calc::Real> real = calc::RoundToReal(value);
  if (!real) {
    if (value.IsFinite() && calc::Abs(value) < calc::ParseDecimal("1.7e38")) std::abort();
    return 0;
  }
  const Extended stored = *real;
  const Extended ulp = Extended::FromBits(false, Extended::kBias - 40, std::uint64_t{1} << 63);
  if (stored != 0 && calc::Abs(stored - value) > calc::Abs(value) * ulp) std::abort();
  const Extended smallest =
      Extended::FromBits(false, Extended::kBias - 128, std::uint64_t{1} << 63);
  if (stored == 0 && calc::Abs(value) >= smallest) std::abort();
  return 0;
}
