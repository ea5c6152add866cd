#include "chart/canvas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "calc/extended.h"

namespace chart {

std::array<std::uint8_t, kRowBytes * kCanvasHeight> Canvas;
std::array<std::uint8_t, 2048> Font;

namespace {

// A row without ink: its pixels' bytes every bit 1, then the zero bytes.
constexpr std::array<std::uint8_t, kRowBytes> kBackgroundRow = [] {
  std::array<std::uint8_t, kRowBytes> row{};
  for (int c = 0; c < kByteColumns; ++c) row[static_cast<std::size_t>(c)] = 0xFF;
  return row;
}();

bool RowInside(int y) { return y >= 0 && y < kCanvasHeight; }
bool ByteColumnInside(int c) { return c >= 0 && c < kByteColumns; }
bool OnCanvas(int x, int y) { return x >= 0 && x < kCanvasWidth && RowInside(y); }

// Pixel (x, y), which is on the canvas.
void InkOnCanvas(int x, int y) {
  const auto column = static_cast<unsigned>(x);  // unsigned, so that / 8 and % 8 are shifts
  Canvas[kRowBytes * static_cast<unsigned>(y) + column / 8] &=
      static_cast<std::uint8_t>(~(0x80u >> (column % 8)));
}

// Round to nearest with an exact half going to the even integer (the FPU's default mode).
int Nearest(calc::Extended value) { return static_cast<int>(calc::RoundHalfEven(value)); }

// Ink the bits that are 1 in mask, in byte-column c of row y.
void InkByte(int c, int y, std::uint8_t mask) {
  if (mask != 0 && ByteColumnInside(c) && RowInside(y))
    Canvas[CanvasIndex(c, y)] &= static_cast<std::uint8_t>(~mask);
}

// x div 8 and x mod 8 for negative x too, so a text cut at the left edge keeps its right part.
int FloorDiv8(int x) { return x >= 0 ? x / 8 : -((-x + 7) / 8); }

// The slope of the line as the Extended traces it: across / along rounded once.
calc::Extended Slope(std::int64_t along, std::int64_t across) {
  return calc::Extended::FromInteger(across) / calc::Extended::FromInteger(along);
}

// Where the line stands across after `steps` steps along its major axis, as the Extended traces it:
// the rounded slope times the steps rounded once, then to the nearest integer.
int TracedAcross(calc::Extended slope, std::int64_t steps) {
  return Nearest(slope * calc::Extended::FromInteger(steps));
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
  std::optional<calc::Extended> slope;  // made at the first pixel traced, the same for all
  for (int at = from;; at += step) {
    int across_at = static_cast<int>(quotient);
    if (remainder == 0 || length >= kExactLength) {
      if (!slope) slope = Slope(along, across);
      across_at = TracedAcross(*slope, std::int64_t{at} - from);
    }
    put(at, across1 + across_at);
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

// The pixel at a place of the canvas, as its byte and the mask that inks it there (its bit 0, the
// others 1), moved a step at a time.
struct Cursor {
  std::uint8_t* byte;
  std::uint8_t keep;

  void Ink() const { *byte &= keep; }
};

template <bool kRight>
void StepAcrossColumns(Cursor& at) {
  if constexpr (kRight) {
    if (at.keep == 0xFE) {
      at.keep = 0x7F;
      ++at.byte;
    } else {
      at.keep = static_cast<std::uint8_t>(at.keep >> 1 | 0x80);
    }
  } else {
    if (at.keep == 0x7F) {
      at.keep = 0xFE;
      --at.byte;
    } else {
      at.keep = static_cast<std::uint8_t>(at.keep << 1 | 1);
    }
  }
}

// Pixel t of a sloping line that is on a half, where the line's rounded slope decides (the first
// one makes that slope).
template <bool kAlongX>
void InkOnHalf(int x1, int y1, int dx, int dy, int t, std::optional<calc::Extended>& slope) {
  if constexpr (kAlongX) {
    if (!slope) slope = Slope(dx, dy);
    const int steps = dx > 0 ? t : -t;
    InkOnCanvas(x1 + steps, y1 + TracedAcross(*slope, steps));
  } else {
    if (!slope) slope = Slope(dy, dx);
    const int steps = dy > 0 ? t : -t;
    InkOnCanvas(x1 + TracedAcross(*slope, steps), y1 + steps);
  }
}

// Where a trace of a sloping line stands: at its cursor, with `left` steps to go and the gap
// 2L - remainder, which a step along narrows by 2|d| and a step across, where it closes, widens by
// 2L again.
struct Trace {
  Cursor at;
  int left, gap;
};

// The trace stepped on, inking each pixel it comes to, until the line ends (false) or it comes to
// a pixel on a half (true), which is left uninked, the remainder 0 that only a step across can
// leave. A loop of its own, without calls, so that it keeps its few values at hand.
template <bool kAlongX, bool kRight>
bool TraceUpToAHalf(Trace& trace, int twice_spread, int twice_length, int row_step) {
  Cursor at = trace.at;
  int left = trace.left, gap = trace.gap;
  bool half = false;
  while (left != 0) {
    --left;
    if constexpr (kAlongX)
      StepAcrossColumns<kRight>(at);
    else
      at.byte += row_step;
    if ((gap -= twice_spread) <= 0) {
      gap += twice_length;
      if constexpr (kAlongX)
        at.byte += row_step;
      else
        StepAcrossColumns<kRight>(at);
      if (gap == twice_length) {
        half = true;
        break;
      }
    }
    at.Ink();
  }
  trace = {at, left, gap};
  return half;
}

// A sloping line with both ends on the canvas, so all of it, the pixels TraceLine puts, each one
// a step from the one before rather than worked out: a step along the major axis each pixel and
// one across where the remainder passes 2L. What is traced is |d|, and d's sign the way across:
// away from a half, the nearest integer to -|d| t / L is minus that to |d| t / L; on a half (the
// remainder 0 either way) the rounded slope decides, as TraceLine has it. Made for each major
// axis and each way along x, so that a step is only what it must be.
template <bool kAlongX, bool kRight>
void TraceOnCanvas(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int length = kAlongX ? std::abs(dx) : std::abs(dy);
  const int twice_spread = 2 * (kAlongX ? std::abs(dy) : std::abs(dx)), twice_length = 2 * length;
  const int row_step = dy > 0 ? kRowBytes : -kRowBytes;
  Trace trace = {
      {&Canvas[CanvasIndex(x1 / 8, y1)], static_cast<std::uint8_t>(~(0x80u >> (x1 % 8)))},
      length,
      length};
  trace.at.Ink();
  std::optional<calc::Extended> slope;  // made at the first half, the same for all
  while (TraceUpToAHalf<kAlongX, kRight>(trace, twice_spread, twice_length, row_step))
    InkOnHalf<kAlongX>(x1, y1, dx, dy, length - trace.left, slope);
}

// Pixels x_from..x_to of row y, those within the canvas: the bytes between the two ends at once.
void InkRowRun(int x_from, int x_to, int y) {
  x_from = std::max(x_from, 0);
  x_to = std::min(x_to, kCanvasWidth - 1);
  if (!RowInside(y) || x_from > x_to) return;
  const int first = x_from / 8, last = x_to / 8;
  const auto from_mask = static_cast<std::uint8_t>(0xFF >> (x_from % 8));
  const auto to_mask = static_cast<std::uint8_t>(0xFF << (7 - x_to % 8));
  if (first == last) return InkByte(first, y, from_mask & to_mask);
  InkByte(first, y, from_mask);
  std::uint8_t* row = &Canvas[CanvasIndex(0, y)];
  std::fill(row + first + 1, row + last, std::uint8_t{0});
  InkByte(last, y, to_mask);
}

// Pixels y_from..y_to of column x, those within the canvas.
void InkColumnRun(int x, int y_from, int y_to) {
  y_from = std::max(y_from, 0);
  y_to = std::min(y_to, kCanvasHeight - 1);
  if (x < 0 || x >= kCanvasWidth) return;
  const auto keep = static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  for (int y = y_from; y <= y_to; ++y) Canvas[CanvasIndex(x / 8, y)] &= keep;
}

// The ink of one glyph row g shifted right by s (0..7) over two bytes, as the word that holds
// those bytes in memory: g >> s for the first and the bits shifted out for the second. With the
// first byte lowest that is g rotated right within 16 bits; with it highest, g << (8 - s).
std::uint16_t RowInk(std::uint8_t g, int s) {
  if constexpr (std::endian::native == std::endian::little) return std::rotr(std::uint16_t{g}, s);
  return static_cast<std::uint16_t>(unsigned{g} << (8 - s));
}

// The eight rows of a glyph, shifted by s (0..7), into the byte `top` of the cell's top row and
// the one after it, and the same two bytes of each of the seven rows below; each row's two bytes
// at once as one word. With s = 0 the second byte takes no ink, so it may be the first zero byte
// of the row.
void InkGlyph(std::uint8_t* top, int s, const std::uint8_t* glyph) {
  std::uint8_t* at = top;
  for (int k = 0; k < 8; ++k, at -= kRowBytes) {
    std::uint16_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    bytes &= static_cast<std::uint16_t>(~RowInk(glyph[k], s));
    std::memcpy(at, &bytes, sizeof bytes);
  }
}

// Whether the whole cell of a glyph in byte-column c, shifted by s, lies within the canvas.
bool CellInside(int c, int s, int y) {
  return c >= 0 && c + (s != 0 ? 1 : 0) < kByteColumns && y >= 0 && y + 8 <= kCanvasHeight;
}

}  // namespace

void ClearCanvas() {
  for (int y = 0; y < kCanvasHeight; ++y)
    std::copy(kBackgroundRow.begin(), kBackgroundRow.end(), &Canvas[CanvasIndex(0, y)]);
}

void PutPixel(int x, int y) {
  if (OnCanvas(x, y)) InkOnCanvas(x, y);
}

void DrawLine(int x1, int y1, int x2, int y2) {
  // Level and upright lines, which have slope 0, as runs: most of what a chart draws.
  if (y1 == y2) return InkRowRun(std::min(x1, x2), std::max(x1, x2), y1);
  if (x1 == x2) return InkColumnRun(x1, std::min(y1, y2), std::max(y1, y2));
  // Every pixel of a line lies within the rectangle of its ends, so with both ends on the canvas
  // none needs looking at.
  const bool along_y = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (OnCanvas(x1, y1) && OnCanvas(x2, y2)) {
    if (along_y)
      return x2 > x1 ? TraceOnCanvas<false, true>(x1, y1, x2, y2)
                     : TraceOnCanvas<false, false>(x1, y1, x2, y2);
    return x2 > x1 ? TraceOnCanvas<true, true>(x1, y1, x2, y2)
                   : TraceOnCanvas<true, false>(x1, y1, x2, y2);
  }
  if (along_y)
    TraceLine(y1, y2, x1, x2, [](int y, int x) { PutPixel(x, y); });
  else
    TraceLine(x1, x2, y1, y2, PutPixel);
}

void DrawText(int x, int y, std::string_view text) {
  const int first_column = FloorDiv8(x);
  const int shift = x - 8 * first_column;
  // The cells between a first and a last one within the canvas are within it too: such a text's
  // glyphs go down one after the other without a look at the edges.
  if (!text.empty() && text.size() <= std::size_t{kByteColumns} &&
      CellInside(first_column, shift, y) &&
      CellInside(first_column + static_cast<int>(text.size()) - 1, shift, y)) {
    std::uint8_t* top = &Canvas[CanvasIndex(first_column, y + 7)];
    for (const char code : text)
      InkGlyph(top++, shift, &Font[8 * std::size_t{static_cast<unsigned char>(code)}]);
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = first_column + static_cast<int>(i);
    const std::size_t glyph = 8 * static_cast<std::size_t>(static_cast<unsigned char>(text[i]));
    if (CellInside(column, shift, y)) {
      InkGlyph(&Canvas[CanvasIndex(column, y + 7)], shift, &Font[glyph]);
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      const std::uint8_t row = Font[glyph + static_cast<std::size_t>(k)];
      InkByte(column, y + 7 - k, static_cast<std::uint8_t>(row >> shift));
      if (shift != 0) InkByte(column + 1, y + 7 - k, static_cast<std::uint8_t>(row << (8 - shift)));
    }
  }
}

}  // namespace chart
