#include "chart/canvas.h"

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

}  // namespace

void ClearCanvas() { Canvas.fill(0xFF); }

void PutPixel(int x, int y) {
  if (x < 0 || x >= kCanvasWidth) return;
  InkByte(x / 8, y, static_cast<std::uint8_t>(0x80 >> (x % 8)));
}

void DrawLine(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  if (std::abs(dy) > std::abs(dx)) {
    const calc::Extended slope = calc::Extended(dx) / dy;
    const int step = y1 < y2 ? 1 : -1;
    for (int y = y1;; y += step) {
      PutPixel(x1 + Nearest(slope * (y - y1)), y);
      if (y == y2) break;
    }
  } else {
    const calc::Extended slope = dx == 0 ? calc::Extended() : calc::Extended(dy) / dx;
    const int step = x1 < x2 ? 1 : -1;
    for (int x = x1;; x += step) {
      PutPixel(x, y1 + Nearest(slope * (x - x1)));
      if (x == x2) break;
    }
  }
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
