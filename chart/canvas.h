// The canvas: one monochrome raster of 680 x 300 pixels, x from the left and y from the bottom,
// held as 85 byte-columns of 300 bytes (byte 300*c + r is byte-column c, row r; bit 7 is the
// leftmost pixel). A 1 bit is background, a 0 bit ink; drawing only ever adds ink.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chart {

inline constexpr int kCanvasWidth = 680;
inline constexpr int kCanvasHeight = 300;
inline constexpr int kByteColumns = kCanvasWidth / 8;

extern std::array<std::uint8_t, kByteColumns * kCanvasHeight> Canvas;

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
