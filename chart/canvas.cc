#include "chart/canvas.h"

#include <cstdint>
#include <cstdlib>

#include "calc/extended.h"

namespace chart {

std::array<std::uint8_t, kByteColumns * kCanvasHeight> Canvas;
std::array<std::uint8_t, 2048> Font;

namespace {

bool RowInside(int y) { return y >= 0 && y < kCanvasHeight; }
bool ByteColumnInside(int c) { return c >= 0 && c < kByteColumns; }

// Round to nearest with an exact half going to the even integer (the FPU's default mode).
int Nearest(calc::Extended value) { return static_cast<int>(calc::RoundHalfEven(value)); }

// Ink the bits that are 1 in mask, in byte-column c of row y.
void InkByte(int c, int y, std::uint8_t mask) {
  if (mask != 0 && ByteColumnInside(c) && RowInside(y))
    Canvas[static_cast<std::size_t>(300 * c + y)] &= static_cast<std::uint8_t>(~mask);
}

// x div 8 and x mod 8 for negative x too, so a text cut at the left edge keeps its right part.
int FloorDiv8(int x) { return x >= 0 ? x / 8 : -((-x + 7) / 8); }

// Where the line stands across at `at` on its major axis, as the Extended traces it: the slope
// rounded once, times the steps from `from` rounded once, then to the nearest integer.
int TracedAcross(int from, std::int64_t along, std::int64_t across, int at) {
  using calc::Extended;
  const Extended slope = Extended::FromInteger(across) / Extended::FromInteger(along);
  return Nearest(slope * Extended::FromInteger(std::int64_t{at} - from));
}

// The line stepped along its major axis from `from` to `to` while it goes across by
// d = across2 - across1, |d| <= L = |to - from|; put(along, across) puts each pixel. At step t the
// line stands across at the nearest integer to d t / L, which is floor((2 d t + L) / 2L): kept as
// that quotient and its remainder, one addition a step. These are TracedAcross's integers: away
// from a half, d t / L is at least 1/2L from one, and the Extended's two roundings move it by
// under L 2^-63, well below that while L < 2^30. On a half (the remainder 0) the rounded slope
// decides the way, so that pixel is traced.
template <typename Put>
void TraceLine(int from, int to, int across1, int across2, Put put) {
  constexpr std::int64_t kExactLength = std::int64_t{1} << 30;
  const std::int64_t along = std::int64_t{to} - from;
  const std::int64_t across = std::int64_t{across2} - across1;
  const std::int64_t length = along < 0 ? -along : along;
  if (length == 0) {  // a point, which has no slope
    put(from, across1);
    return;
  }
  const int step = along < 0 ? -1 : 1;
  const std::int64_t twice_length = 2 * length;
  std::int64_t quotient = 0, remainder = length;  // t = 0: L = 0 x 2L + L
  for (int at = from;; at += step) {
    const bool traced = remainder == 0 || length >= kExactLength;
    put(at,
        across1 + (traced ? TracedAcross(from, along, across, at) : static_cast<int>(quotient)));
    if (at == to) return;
    remainder += 2 * across;
    if (remainder >= twice_length) {
      remainder -= twice_length;
      ++quotient;
    } else if (remainder < 0) {
      remainder += twice_length;
      --quotient;
    }
  }
}

}  // namespace

void ClearCanvas() { Canvas.fill(0xFF); }

void PutPixel(int x, int y) {
  if (x < 0 || x >= kCanvasWidth) return;
  InkByte(x / 8, y, static_cast<std::uint8_t>(0x80 >> (x % 8)));
}

void DrawLine(int x1, int y1, int x2, int y2) {
  if (std::abs(y2 - y1) > std::abs(x2 - x1))
    TraceLine(y1, y2, x1, x2, [](int y, int x) { PutPixel(x, y); });
  else
    TraceLine(x1, x2, y1, y2, PutPixel);
}

void DrawText(int x, int y, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cell_x = x + 8 * static_cast<int>(i);
    const int column = FloorDiv8(cell_x);
    const int shift = cell_x - 8 * column;
    const std::size_t glyph = 8 * static_cast<std::size_t>(static_cast<unsigned char>(text[i]));
    for (int k = 0; k < 8; ++k) {
      const std::uint8_t row = Font[glyph + static_cast<std::size_t>(k)];
      InkByte(column, y + 7 - k, static_cast<std::uint8_t>(row >> shift));
      if (shift != 0) InkByte(column + 1, y + 7 - k, static_cast<std::uint8_t>(row << (8 - shift)));
    }
  }
}

}  // namespace chart
