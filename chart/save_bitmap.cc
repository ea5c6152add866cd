#include "chart/save_bitmap.h"

#include <algorithm>
#include <string>

#include "chart/canvas.h"
#include "platform/files/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

void SaveBitmap(std::string_view path) {
  constexpr std::size_t kRowBytes = kByteColumns + 3;  // three zero bytes end each row
  // The picture in memory first, then written in one forward pass.
  std::string picture(BmpHeader.size() + kRowBytes * kCanvasHeight, '\0');
  std::copy(BmpHeader.begin(), BmpHeader.end(), picture.begin());
  for (std::size_t r = 0; r < kCanvasHeight; ++r) {
    char* row = picture.data() + BmpHeader.size() + kRowBytes * r;
    for (std::size_t c = 0; c < kByteColumns; ++c)
      row[c] = static_cast<char>(Canvas[kCanvasHeight * c + r]);
  }
  platform::File file;
  platform::CreateOutput(file, path);
  platform::WriteBytes(file, picture);
  platform::CloseFile(file);
}

}  // namespace chart
