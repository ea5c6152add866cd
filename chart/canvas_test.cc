#include "chart/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/extended.h"

namespace chart {
namespace {

using Pixel = std::pair<int, int>;

bool Ink(int x, int y) { return (Canvas[CanvasIndex(x / 8, y)] & (0x80 >> (x % 8))) == 0; }

std::set<Pixel> InkedPixels() {
  std::set<Pixel> inked;
  for (int x = 0; x < kCanvasWidth; ++x)
    for (int y = 0; y < kCanvasHeight; ++y)
      if (Ink(x, y)) inked.insert({x, y});
  return inked;
}

TEST(CanvasTest, ClearAndPutPixel) {
  // Whatever was there before, every pixel background and the zero bytes that end each row zero.
  Canvas.fill(0x5A);
  ClearCanvas();
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int c = 0; c < kRowBytes; ++c)
      ASSERT_EQ(Canvas[CanvasIndex(c, y)], c < kByteColumns ? 0xFF : 0x00) << c << "," << y;
  PutPixel(0, 0);
  PutPixel(679, 299);
  PutPixel(13, 7);
  EXPECT_EQ(Canvas[0], 0x7F);
  EXPECT_EQ(Canvas[CanvasIndex(84, 299)], 0xFE);
  EXPECT_EQ(Canvas[CanvasIndex(1, 7)], 0xFF & ~(0x80 >> 5));
  // Outside the canvas nothing is written.
  PutPixel(-1, 0);
  PutPixel(680, 0);
  PutPixel(0, -1);
  PutPixel(0, 300);
  EXPECT_EQ(InkedPixels(), (std::set<Pixel>{{0, 0}, {679, 299}, {13, 7}}));
}

TEST(CanvasTest, DrawLinePixels) {
  struct LineCase {
    int x1, y1, x2, y2;
    std::vector<Pixel> pixels;
  };
  const LineCase cases[] = {
      // Stepped along y, slope 0.8: 72.4 and 72.8 round to 72 and 73, 73.0 and 74.2 stay.
      {71, 283, 75, 288, {{71, 283}, {72, 284}, {73, 285}, {73, 286}, {74, 287}, {75, 288}}},
      {79, 283, 75, 288, {{79, 283}, {78, 284}, {77, 285}, {77, 286}, {76, 287}, {75, 288}}},
      // Stepped along x, slope -0.6.
      {645, 53, 650, 50, {{645, 53}, {646, 52}, {647, 52}, {648, 51}, {649, 51}, {650, 50}}},
      // Two exact halves go to the even integer: 0.5 to 0 and 1.5 to 2.
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},
      // A diagonal is stepped along x.
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Traced from the first endpoint: the half falls on the other side in each direction.
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 1}, {0, 0}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    ClearCanvas();
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(InkedPixels(), std::set<Pixel>(c.pixels.begin(), c.pixels.end()));
  }
}

// Halves of d t / L that the slope d / L, rounded to an Extended, puts on the other side than the
// even integer: a line must take the Extended's side there, not the exact one's.
TEST(CanvasTest, DrawLineTakesTheRoundedSlopesSideOfAHalf) {
  struct HalfCase {
    int x1, y1, x2, y2;
    Pixel taken, not_taken;
  };
  const HalfCase cases[] = {
      // Stepped along x, 10/28 x 21 = 7.5: the rounded slope is below 10/28, so 7, not 8.
      {0, 0, 28, 10, {21, 7}, {21, 8}},
      // Going down: 20 - 7.5 is 13, not 12.
      {0, 20, 28, 10, {21, 13}, {21, 12}},
      // Stepped along y, 25/42 x 21 = 12.5: the rounded slope is above, so 13, not 12.
      {0, 0, 25, 42, {13, 21}, {12, 21}},
  };
  for (const HalfCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    ClearCanvas();
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(Ink(c.taken.first, c.taken.second));
    EXPECT_FALSE(Ink(c.not_taken.first, c.not_taken.second));
  }
}

// The pixels of a line as the Extended slope gives them, rounded at each step on its own.
void TraceWithTheExtended(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  const bool along_y = std::abs(dy) > std::abs(dx);
  const calc::Extended slope = along_y   ? calc::Extended(dx) / dy
                               : dx == 0 ? calc::Extended()
                                         : calc::Extended(dy) / dx;
  const int steps = along_y ? std::abs(dy) : std::abs(dx);
  for (int t = 0; t <= steps; ++t) {
    const int along = along_y ? (dy < 0 ? -t : t) : (dx < 0 ? -t : t);
    const auto across = static_cast<int>(calc::RoundHalfEven(slope * along));
    if (along_y)
      PutPixel(x1 + across, y1 + along);
    else
      PutPixel(x1 + along, y1 + across);
  }
}

// Every line from four starting points (one near a corner, so that parts fall off the canvas, and
// two on the corner pixels, so that lines with both ends on the canvas run along its edges) to
// every point up to 70 away in each direction: the same pixels as the Extended slope's.
TEST(CanvasTest, DrawLineIsTheExtendedSlopesEverywhere) {
  int differing = 0;
  for (const Pixel& start : {Pixel{340, 150}, Pixel{5, 290}, Pixel{0, 0}, Pixel{679, 299}}) {
    for (int dx = -70; dx <= 70 && differing < 5; ++dx) {
      for (int dy = -70; dy <= 70 && differing < 5; ++dy) {
        const int x2 = start.first + dx, y2 = start.second + dy;
        ClearCanvas();
        TraceWithTheExtended(start.first, start.second, x2, y2);
        const auto traced = Canvas;
        ClearCanvas();
        DrawLine(start.first, start.second, x2, y2);
        if (Canvas != traced) {
          ADD_FAILURE() << start.first << "," << start.second << " to " << x2 << "," << y2;
          ++differing;
        }
      }
    }
  }
}

// Level and upright lines, drawn as runs, against the pixels traced one at a time: ends on both
// sides of byte boundaries, on and beyond the canvas's edges, either way round.
TEST(CanvasTest, LevelAndUprightLinesAreTheTracedOnes) {
  const int xs[] = {-20, -1, 0, 1, 7, 8, 9, 15, 16, 300, 671, 672, 678, 679, 680, 700};
  const int ys[] = {-10, -1, 0, 1, 7, 8, 150, 298, 299, 300, 320};
  const auto same_as_traced = [](int x1, int y1, int x2, int y2) {
    ClearCanvas();
    TraceWithTheExtended(x1, y1, x2, y2);
    const auto traced = Canvas;
    ClearCanvas();
    DrawLine(x1, y1, x2, y2);
    EXPECT_TRUE(Canvas == traced) << x1 << "," << y1 << " to " << x2 << "," << y2;
  };
  for (int a : xs)
    for (int b : xs)
      for (int y : {-1, 0, 5, 299, 300}) same_as_traced(a, y, b, y);  // level
  for (int a : ys)
    for (int b : ys)
      for (int x : {-1, 0, 7, 8, 75, 679, 680}) same_as_traced(x, a, x, b);  // upright
}

TEST(CanvasTest, VerticalAxis) {
  ClearCanvas();
  DrawLine(75, 50, 75, 288);
  const std::set<Pixel> inked = InkedPixels();
  EXPECT_EQ(inked.size(), 239u);
  EXPECT_TRUE(inked.count({75, 50}) && inked.count({75, 288}));
}

class DrawTextTest : public testing::Test {
 protected:
  void SetUp() override {
    Font.fill(0);
    // Glyph 'A': its top row is the leftmost pixel only, its bottom row all eight.
    Font[8 * 'A' + 0] = 0x80;
    Font[8 * 'A' + 7] = 0xFF;
    ClearCanvas();
  }
};

TEST_F(DrawTextTest, OnAByteBoundary) {
  DrawText(16, 10, "A");
  std::set<Pixel> expected = {{16, 17}};
  for (int q = 0; q < 8; ++q) expected.insert({16 + q, 10});
  EXPECT_EQ(InkedPixels(), expected);
}

TEST_F(DrawTextTest, AcrossTwoByteColumnsAndTransparent) {
  PutPixel(30, 12);  // ink under the text stays ink
  DrawText(620, 40, "AA");
  DrawText(20, 12, "A");
  std::set<Pixel> expected = {{620, 47}, {628, 47}, {20, 19}, {30, 12}};
  for (int q = 0; q < 16; ++q) expected.insert({620 + q, 40});
  for (int q = 0; q < 8; ++q) expected.insert({20 + q, 12});
  EXPECT_EQ(InkedPixels(), expected);
}

TEST_F(DrawTextTest, EmptyTextAndTextBeyondTheEdges) {
  DrawText(100, 100, "");
  EXPECT_TRUE(InkedPixels().empty());
  // Cut at the left edge: of the cell at x = -4 only its right half is drawn.
  DrawText(-4, 0, "A");
  DrawText(676, 295, "A");  // right half and top rows beyond the canvas
  std::set<Pixel> expected;
  for (int x = 0; x < 4; ++x) expected.insert({x, 0});
  for (int x = 676; x < 680; ++x) expected.insert({x, 295});
  EXPECT_EQ(InkedPixels(), expected);
}

// The text as the glyphs' pixels put one at a time.
void PutTextPixels(int x, int y, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int k = 0; k < 8; ++k)
      for (int q = 0; q < 8; ++q)
        if ((Font[8 * static_cast<unsigned char>(text[i]) + static_cast<std::size_t>(k)] &
             (0x80 >> q)) != 0)
          PutPixel(x + 8 * static_cast<int>(i) + q, y + 7 - k);
}

// Glyphs of every row pattern at every offset within a byte, over ink already there, whole on the
// canvas and cut by each of its edges: the pixels put one at a time.
TEST(DrawTextPixelsTest, GlyphsAreTheirPixels) {
  const auto font = Font;
  std::mt19937 random(3);
  for (std::uint8_t& byte : Font) byte = static_cast<std::uint8_t>(random());
  const std::string text = "\x01\x7F\x80\xFF\xAA";
  const int xs[] = {-41, -40, -12, -9,  -8,  -7,  -1,  0,   1,   3,   7,  8,
                    300, 301, 638, 639, 640, 641, 671, 672, 673, 679, 680};
  const int ys[] = {-9, -8, -7, -1, 0, 1, 150, 291, 292, 293, 299, 300};
  for (int x : xs) {
    for (int y : ys) {
      ClearCanvas();
      DrawLine(0, y + 3, 679, y + 3);  // ink under the text stays ink
      PutTextPixels(x, y, text);
      const auto expected = Canvas;
      ClearCanvas();
      DrawLine(0, y + 3, 679, y + 3);
      DrawText(x, y, text);
      EXPECT_TRUE(Canvas == expected) << "text at " << x << "," << y;
    }
  }
  Font = font;
}

}  // namespace
}  // namespace chart
