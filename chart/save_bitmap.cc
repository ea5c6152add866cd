#include "chart/save_bitmap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "chart/canvas.h"
#include "chart/words.h"
#include "platform/files/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

namespace {

constexpr std::size_t kRowBytes = kByteColumns + 3;  // three zero bytes end each row
constexpr std::size_t kPictureBytes = BmpHeader.size() + kRowBytes * kCanvasHeight;
constexpr std::uint64_t kBackground = ~std::uint64_t{0};  // eight bytes without ink

// A row of background: 85 bytes with every bit 1, then the three zero bytes.
constexpr std::array<char, kRowBytes> kBackgroundRow = [] {
  std::array<char, kRowBytes> row{};
  for (std::size_t c = 0; c < kByteColumns; ++c) row[c] = '\xFF';
  return row;
}();

// Rows r..r+7 of byte-column c, eight bytes of it with the first lowest, into their rows, where
// any of them holds ink: the rows are background already.
void CopyEightRows(std::uint64_t bytes, std::size_t c, std::size_t r, char* rows) {
  if (bytes == kBackground) return;
  for (std::size_t i = 0; i < 8; ++i)
    rows[kRowBytes * (r + i) + c] = static_cast<char>(bytes >> (8 * i));
}

// Byte-column c into its place in every row, 32 rows at a glance: most of a chart is background.
void CopyColumn(std::size_t c, char* rows) {
  const std::uint8_t* column = &Canvas[kCanvasHeight * c];
  std::size_t r = 0;
  for (; r + 32 <= kCanvasHeight; r += 32) {
    const std::uint64_t a = LoadLittle(column + r), b = LoadLittle(column + r + 8),
                        d = LoadLittle(column + r + 16), e = LoadLittle(column + r + 24);
    if ((a & b & d & e) == kBackground) continue;
    CopyEightRows(a, c, r, rows);
    CopyEightRows(b, c, r + 8, rows);
    CopyEightRows(d, c, r + 16, rows);
    CopyEightRows(e, c, r + 24, rows);
  }
  for (; r + 8 <= kCanvasHeight; r += 8) CopyEightRows(LoadLittle(column + r), c, r, rows);
  for (; r < kCanvasHeight; ++r) rows[kRowBytes * r + c] = static_cast<char>(column[r]);
}

// The canvas's byte-columns as rows of the picture, rows 0..299 from rows: every row background
// first, then the bytes that hold ink in their places.
void CopyRows(char* rows) {
  for (std::size_t r = 0; r < kCanvasHeight; ++r)
    std::memcpy(rows + kRowBytes * r, kBackgroundRow.data(), kRowBytes);
  for (std::size_t c = 0; c < kByteColumns; ++c) CopyColumn(c, rows);
}

}  // namespace

void SaveBitmap(std::string_view path) {
  // The picture in memory first, every byte written once, then written in one forward pass.
  // (Uninitialised, as make_unique_for_overwrite would make it, which not every library has.)
  const std::unique_ptr<char[]> picture(new char[kPictureBytes]);
  std::copy(BmpHeader.begin(), BmpHeader.end(), picture.get());
  CopyRows(picture.get() + BmpHeader.size());
  platform::File file;
  platform::CreateOutput(file, path);
  platform::WriteBytes(file, std::string_view(picture.get(), kPictureBytes));
  platform::CloseFile(file);
}

}  // namespace chart
