#include "chart/save_bitmap.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "chart/canvas.h"
#include "store/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

namespace {

constexpr std::size_t kPieceRows = 23;  // 2,024 bytes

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
  // Some rows at a time: a longer copy into the file's buffer is made by the processor's string
  // move, which the instruction count (callgrind) takes a byte at a time.
  const std::string_view rows = AsChars(Canvas);
  for (std::size_t at = 0; at < rows.size(); at += kPieceRows * kRowBytes)
    store::WriteBytes(file, rows.substr(at, kPieceRows * kRowBytes));
  store::CloseFile(file);
}

}  // namespace chart
