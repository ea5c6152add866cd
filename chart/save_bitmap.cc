#include "chart/save_bitmap.h"

#include <string>

#include "chart/canvas.h"
#include "platform/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

void SaveBitmap(std::string_view path) {
  constexpr int kRowPadding = 3;
  std::string picture(BmpHeader.begin(), BmpHeader.end());
  picture.reserve(BmpHeader.size() + (kByteColumns + kRowPadding) * kCanvasHeight);
  for (int r = 0; r < kCanvasHeight; ++r) {
    for (int c = 0; c < kByteColumns; ++c)
      picture.push_back(static_cast<char>(Canvas[static_cast<std::size_t>(300 * c + r)]));
    picture.append(kRowPadding, '\0');
  }
  platform::File file;
  platform::CreateForWriting(file, path);
  platform::WriteBytes(file, picture);
  platform::CloseFile(file);
}

}  // namespace chart
