#include "chart/save_bitmap.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "chart/canvas.h"
#include "store/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

namespace {

template <std::size_t N>
std::string_view AsChars(const std::array<std::uint8_t, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

}  // namespace

void SaveBitmap(std::string_view path) {
  // The canvas holds its rows as the picture does, so the picture is the header and the canvas.
  store::File file;
  store::CreateOutput(file, path);
  store::WriteBytes(file, AsChars(BmpHeader));
  store::WriteBytes(file, AsChars(Canvas));
  store::CloseFile(file);
}

}  // namespace chart
