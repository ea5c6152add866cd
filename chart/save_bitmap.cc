#include "chart/save_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "chart/canvas.h"
#include "platform/files/files.h"

namespace chart {

std::array<std::uint8_t, 62> BmpHeader;

namespace {

constexpr std::size_t kRowBytes = kByteColumns + 3;  // three zero bytes end each row
constexpr std::size_t kPictureBytes = BmpHeader.size() + kRowBytes * kCanvasHeight;
constexpr std::size_t kBlock = 8;  // the canvas turned from columns to rows 8 x 8 bytes at a time

// Eight bytes of a byte-column, the first the lowest, and back: one word where the processor keeps
// its lowest byte first, byte by byte elsewhere.
std::uint64_t Load8(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, kBlock);
  } else {
    for (std::size_t i = 0; i < kBlock; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}
void Store8(std::uint64_t word, char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &word, kBlock);
  } else {
    for (std::size_t i = 0; i < kBlock; ++i) bytes[i] = static_cast<char>(word >> (8 * i));
  }
}

// Exchanges the bits of mask in b with those above them by shift in a.
void SwapBits(std::uint64_t& a, std::uint64_t& b, int shift, std::uint64_t mask) {
  const std::uint64_t t = ((a >> shift) ^ b) & mask;
  b ^= t;
  a ^= t << shift;
}

// Eight rows r..r+7 of eight byte-columns c..c+7: byte i of word j (column c + j) becomes byte j
// of word i (row r + i), by exchanging the 4 x 4 blocks across the diagonal, then 2 x 2, then
// single bytes.
void CopyBlock(std::size_t c, std::size_t r, char* rows) {
  std::uint64_t w[kBlock];
  for (std::size_t j = 0; j < kBlock; ++j) w[j] = Load8(&Canvas[kCanvasHeight * (c + j) + r]);
  for (std::size_t j = 0; j < 4; ++j) SwapBits(w[j], w[j + 4], 32, 0x00000000FFFFFFFF);
  for (std::size_t j : {0, 1, 4, 5}) SwapBits(w[j], w[j + 2], 16, 0x0000FFFF0000FFFF);
  for (std::size_t j = 0; j < kBlock; j += 2) SwapBits(w[j], w[j + 1], 8, 0x00FF00FF00FF00FF);
  for (std::size_t i = 0; i < kBlock; ++i) Store8(w[i], rows + kRowBytes * (r + i) + c);
}

// The canvas's byte-columns as rows of the picture, rows 0..299 from rows.
void CopyRows(char* rows) {
  constexpr std::size_t kFullColumns = kByteColumns / kBlock * kBlock;
  constexpr std::size_t kFullRows = kCanvasHeight / kBlock * kBlock;
  for (std::size_t c = 0; c < kFullColumns; c += kBlock)
    for (std::size_t r = 0; r < kFullRows; r += kBlock) CopyBlock(c, r, rows);
  // What the blocks leave: the last rows, and the last columns of every row.
  for (std::size_t r = 0; r < kCanvasHeight; ++r) {
    char* row = rows + kRowBytes * r;
    for (std::size_t c = r < kFullRows ? kFullColumns : 0; c < kByteColumns; ++c)
      row[c] = static_cast<char>(Canvas[kCanvasHeight * c + r]);
    std::fill_n(row + kByteColumns, kRowBytes - kByteColumns, '\0');
  }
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
