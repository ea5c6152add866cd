// Saves the canvas as a 680 x 300 picture of 1 bit per pixel behind the header template.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chart {

// The first 62 bytes of "hd.dat", copied unchanged in front of every picture.
extern std::array<std::uint8_t, 62> BmpHeader;

// Writes the header, then canvas rows 0..299, each 85 bytes and three zero bytes: 26,462 bytes.
// An existing file is replaced.
void SaveBitmap(std::string_view path);

}  // namespace chart
