// Eight bytes of the canvas, of the font or of a picture as one word, so that eight rows of a
// byte-column are drawn or turned at once: in a single load where the processor keeps its lowest
// byte first, byte by byte elsewhere.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace chart {

// Byte i of the eight at bits 8i..8i+7.
inline std::uint64_t LoadLittle(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

inline void StoreLittle(std::uint64_t word, void* to) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &word, sizeof word);
  } else {
    auto* bytes = static_cast<std::uint8_t*>(to);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
}

// Byte i of the eight at bits 56-8i..63-8i: the first byte highest. The little-endian word with
// its bytes reversed, pairs, then fours, then halves, which compilers make one instruction.
inline std::uint64_t LoadBig(const std::uint8_t* bytes) {
  std::uint64_t word = LoadLittle(bytes);
  word = (word & 0x00FF00FF00FF00FF) << 8 | (word >> 8 & 0x00FF00FF00FF00FF);
  word = (word & 0x0000FFFF0000FFFF) << 16 | (word >> 16 & 0x0000FFFF0000FFFF);
  return word << 32 | word >> 32;
}

}  // namespace chart
