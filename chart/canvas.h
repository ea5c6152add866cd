// The canvas: one monochrome raster of 680 x 300 pixels, x from the left and y from the bottom,
// held as the picture stores it, so that saving it is writing it: 300 rows of 88 bytes, the bottom
// row first, each 85 bytes of pixels (byte-column c holds x = 8c..8c+7, bit 7 the leftmost) and
// three zero bytes that make it a whole number of words. A 1 bit is background, a 0 bit ink;
// drawing only ever adds ink, and never to the zero bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chart {

inline constexpr int kCanvasWidth = 680;
inline constexpr int kCanvasHeight = 300;
inline constexpr int kByteColumns = kCanvasWidth / 8;
inline constexpr int kRowBytes = kByteColumns + 3;

extern std::array<std::uint8_t, kRowBytes * kCanvasHeight> Canvas;

// Where byte-column c of row y is in Canvas.
constexpr std::size_t CanvasIndex(int c, int y) {
  return static_cast<std::size_t>(kRowBytes * y + c);
}

// The first 2,048 bytes of "8x8.fnt": glyph of cp866 code c in bytes 8c..8c+7, top row first,
// bit 7 the leftmost column, 1 = ink.
extern std::array<std::uint8_t, 2048> Font;

void ClearCanvas();
// Pixels outside the canvas are dropped.
void PutPixel(int x, int y);
// The straight line from its first endpoint to its second, both included.
void DrawLine(int x1, int y1, int x2, int y2);
// Text in cp866, (x, y) the bottom-left pixel of the first character's cell; drawn transparently.
void DrawText(int x, int y, std::string_view text);

}  // namespace chart
