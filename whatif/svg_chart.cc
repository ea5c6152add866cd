/*
 * Draws line charts and tornado charts as SVG text to be placed in an HTML page. Values arrive as
 * calc::Extended, become doubles through Approx, are scaled to the drawing, and are printed by
 * Coordinate with one decimal. The labels are made from the exact values instead, through
 * NumberCell. Head opens the svg element and each chart function closes it. Later elements are
 * painted over earlier ones, so the order of the appends matters.
 */
#include "whatif/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "whatif/page.h"

namespace whatif {
namespace {

constexpr double kWidth = 640;
constexpr double kHeight = 320;
constexpr double kLeft = 100;  // room for the values' labels
constexpr double kRight = 20;
constexpr double kTop = 40;  // the title and the legend
constexpr double kBottom = 40;
constexpr std::string_view kInk[] = {"#1f4e9c", "#c0392b"};

}  // namespace

// The double is m * 2^e exactly, m a whole number of at most 53 bits: its tenths are m * 10 / 2^-e,
// rounded to the nearest, a tie to the even one, in integers. (std::to_chars would do it, where the
// standard library has it for doubles: not every one the program is built with does.)
std::string Coordinate(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  constexpr int kDigits = 53;
  // The fraction is at least 0.5 and below 1 for a nonzero value, so scaling it by 2^53 gives a
  // whole number and loses nothing.
  auto m = static_cast<std::uint64_t>(std::ldexp(fraction, kDigits));
  exponent -= kDigits;
  if (exponent >= 0) {
    // A whole number: its decimal digits, nine at a time, doubled once for each power of two.
    std::vector<std::uint32_t> parts;  // the least significant first, each below 10^9
    constexpr std::uint32_t kPart = 1000000000;
    for (; m > 0; m /= kPart) parts.push_back(static_cast<std::uint32_t>(m % kPart));
    for (int i = 0; i < exponent; ++i) {
      std::uint32_t carry = 0;
      for (std::uint32_t& part : parts) {
        // A part is below 10^9, so twice it plus a carry fits in 32 bits. 999999999 doubles to
        // 1999999998, which leaves 999999998 and carries 1.
        const std::uint32_t doubled = part * 2 + carry;
        carry = doubled >= kPart ? 1 : 0;
        part = doubled - carry * kPart;
      }
      if (carry) parts.push_back(carry);
    }
    std::string digits = parts.empty() ? "0" : std::to_string(parts.back());
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(parts[i]);
      // Parts below the top one need their leading zeros: a top part of 1 and a lower part of 5
      // make 1000000005.
      digits += std::string(9 - part.size(), '0') + part;
    }
    return sign + digits + ".0";
  }
  // m * 10 is below 2^57: a shift past that leaves less than half a tenth, which rounds to none.
  const int shift = -exponent;
  std::uint64_t tenths = 0;
  // The limit also keeps the shifts below the 64 bits of the type, past which they would be
  // undefined.
  if (shift < 60) {
    const std::uint64_t scaled = m * 10;
    tenths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // 0.25 is 2.5 tenths, a tie with an even 2, and gives 0.2; 0.75 is 7.5 tenths, a tie with an
    // odd 7, and gives 0.8.
    if (rest > half || (rest == half && tenths % 2 == 1)) ++tenths;
  }
  return sign + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

namespace {

// The span of the values, widened where they are all one so that the scale divides by something.
struct Span {
  // The exact extremes, kept for the axis labels; widening changes only from and to.
  calc::Extended low, high;
  double from, to;
};

// The list must not be empty, since the span starts from its first value.
Span SpanOf(const std::vector<calc::Extended>& values) {
  Span span{values.front(), values.front(), 0, 0};
  for (const calc::Extended& v : values) {
    if (v < span.low) span.low = v;
    if (v > span.high) span.high = v;
  }
  span.from = Approx(span.low);
  span.to = Approx(span.high);
  // Also true when the extremes differ as Extended but come to the same double. Values all at 500
  // get a span from 495 to 505, and all at 0 one from -1 to 1, which puts them in the middle.
  if (!(span.to > span.from)) {
    const double widen = std::max(1.0, std::fabs(span.from) / 100);
    span.from -= widen;
    span.to += widen;
  }
  return span;
}

// Maps the span linearly onto from..to, which may run backwards. With a span of 0 to 100, 25 lands
// at 230 between 100 and 620, and at 220 between 280 and 40.
double Scaled(double value, const Span& span, double from, double to) {
  return from + (value - span.from) / (span.to - span.from) * (to - from);
}

std::string Text(double x, double y, std::string_view anchor, std::string_view text) {
  return "<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\" font-size=\"12\">" + Escaped(text) + "</text>";
}

// The title goes in twice: as the title element and as visible text above the drawing.
std::string Head(std::string_view title, double height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(kWidth) +
         "\" height=\"" + Coordinate(height) + "\" viewBox=\"0 0 " + Coordinate(kWidth) + " " +
         Coordinate(height) + "\" font-family=\"sans-serif\"><title>" + Escaped(title) +
         "</title>" + Text(kLeft, 16, "start", title);
}

}  // namespace

double Approx(calc::Extended value) {
  if (value.IsZero()) return 0;
  if (!value.IsFinite()) return value.negative() ? -HUGE_VAL : HUGE_VAL;
  // The significand is a whole number with its top bit worth 2^63, hence the 63: for 1 it is 2^63
  // and the power is -63. An exponent field of 0 marks the smallest numbers, which share the power
  // of field 1.
  const int exponent = value.exponent() == 0 ? 1 - calc::Extended::kBias - 63
                                             : value.exponent() - calc::Extended::kBias - 63;
  const double magnitude = std::ldexp(static_cast<double>(value.significand()), exponent);
  return value.negative() ? -magnitude : magnitude;
}

// A line's x and y must be equally long, as they are read by the same index; a y without a value
// leaves a gap.
std::string LineChart(std::string_view title, std::string_view x_axis,
                      const std::vector<ChartLine>& lines, const std::optional<ChartMark>& mark) {
  std::vector<calc::Extended> xs, ys;
  for (const ChartLine& line : lines) {
    xs.insert(xs.end(), line.x.begin(), line.x.end());
    for (const std::optional<calc::Extended>& y : line.y)
      if (y) ys.push_back(*y);
  }
  // The mark widens the spans too, so that it falls inside the frame even when it lies beyond the
  // lines.
  if (mark) {
    xs.push_back(mark->x);
    ys.push_back(mark->y);
  }
  // SpanOf needs at least one value, so a chart with no points gets a 0.
  if (xs.empty()) xs.push_back(0);
  if (ys.empty()) ys.push_back(0);
  const Span x = SpanOf(xs), y = SpanOf(ys);
  const double left = kLeft, right = kWidth - kRight, top = kTop, bottom = kHeight - kBottom;
  std::string svg = Head(title, kHeight);
  svg += "<rect x=\"" + Coordinate(left) + "\" y=\"" + Coordinate(top) + "\" width=\"" +
         Coordinate(right - left) + "\" height=\"" + Coordinate(bottom - top) +
         "\" fill=\"none\" stroke=\"#888\"/>";
  svg += Text(left - 6, bottom, "end", NumberCell(y.low));
  svg += Text(left - 6, top + 12, "end", NumberCell(y.high));
  svg += Text(left, bottom + 16, "start", NumberCell(x.low));
  svg += Text(right, bottom + 16, "end", NumberCell(x.high));
  svg += Text((left + right) / 2, bottom + 32, "middle", x_axis);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const ChartLine& line = lines[l];
    const std::string_view ink = kInk[l % std::size(kInk)];
    std::string path;
    bool drawing = false;
    for (std::size_t i = 0; i < line.x.size(); ++i) {
      // After a gap the path starts again with M, so no stroke is drawn across the missing point:
      // values 1, none, 3, 4 give M, M, L.
      if (!line.y[i]) {
        drawing = false;
        continue;
      }
      path += drawing ? " L" : " M";
      path += Coordinate(Scaled(Approx(line.x[i]), x, left, right)) + " " +
              Coordinate(Scaled(Approx(*line.y[i]), y, bottom, top));
      drawing = true;
    }
    svg += "<path fill=\"none\" stroke=\"" + std::string(ink) + "\" stroke-width=\"1.5\"" +
           (line.dashed ? " stroke-dasharray=\"6 3\"" : "") + " d=\"" + path + "\"/>";
    if (!line.name.empty()) {
      // Legend entries are 160 apart and end at the right edge: for two lines they start at 300
      // and 460.
      const double at = right - 160 * static_cast<double>(lines.size() - l);
      svg += "<line x1=\"" + Coordinate(at) + "\" y1=\"28\" x2=\"" + Coordinate(at + 24) +
             "\" y2=\"28\" stroke=\"" + std::string(ink) + "\" stroke-width=\"1.5\"" +
             (line.dashed ? " stroke-dasharray=\"6 3\"" : "") + "/>" +
             Text(at + 28, 32, "start", line.name);
    }
  }
  if (mark) {
    const double mx = Scaled(Approx(mark->x), x, left, right);
    const double my = Scaled(Approx(mark->y), y, bottom, top);
    svg += "<circle cx=\"" + Coordinate(mx) + "\" cy=\"" + Coordinate(my) +
           "\" r=\"4\" fill=\"#000\"/>" + Text(mx + 6, my - 6, "start", mark->label);
  }
  return svg + "</svg>";
}

std::string TornadoChart(std::string_view title, std::string_view low_name,
                         std::string_view high_name, const std::vector<TornadoRow>& rows) {
  constexpr double kRow = 22, kLabels = 300;
  const double height = kTop + kRow * static_cast<double>(rows.size()) + 10;
  double widest = 0;
  // One scale serves all the rows, so that bar lengths can be compared between them.
  for (const TornadoRow& row : rows)
    for (const std::optional<calc::Extended>& v : {row.low, row.high})
      if (v) widest = std::max(widest, std::fabs(Approx(*v)));
  // With no changes, or only zeros, the division by widest below would fail.
  if (!(widest > 0)) widest = 1;
  // The zero line stands at 460, halfway between the labels' edge at 300 and the right edge at
  // 620, leaving 160 for the longest bar on either side.
  const double zero = kLabels + (kWidth - kRight - kLabels) / 2;
  const double half = (kWidth - kRight - kLabels) / 2;
  std::string svg = Head(title, height);
  svg += "<rect x=\"" + Coordinate(kLabels) + "\" y=\"22\" width=\"12\" height=\"10\" fill=\"" +
         std::string(kInk[1]) + "\"/>" + Text(kLabels + 16, 32, "start", low_name);
  svg += "<rect x=\"" + Coordinate(zero) + "\" y=\"22\" width=\"12\" height=\"10\" fill=\"" +
         std::string(kInk[0]) + "\"/>" + Text(zero + 16, 32, "start", high_name);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double top = kTop + kRow * static_cast<double>(r);
    svg += Text(kLabels - 6, top + 15, "end", rows[r].label);
    const std::optional<calc::Extended> ends[] = {rows[r].low, rows[r].high};
    for (int end = 0; end < 2; ++end) {
      if (!ends[end]) continue;
      const double length = Approx(*ends[end]) / widest * half;
      // A rect cannot have a negative width, so a fall starts left of zero and takes its length
      // without sign. With a widest change of 8, a change of -2 gives a length of -40 and a bar
      // from 420 to 460.
      svg += "<rect x=\"" + Coordinate(length < 0 ? zero + length : zero) + "\" y=\"" +
             Coordinate(top + 2 + 9 * end) + "\" width=\"" + Coordinate(std::fabs(length)) +
             "\" height=\"9\" fill=\"" + std::string(kInk[1 - end]) + "\"><title>" +
             Escaped(NumberCell(*ends[end])) + "</title></rect>";
    }
  }
  // Drawn after the bars so that the zero line stays visible over them.
  svg += "<line x1=\"" + Coordinate(zero) + "\" y1=\"" + Coordinate(kTop) + "\" x2=\"" +
         Coordinate(zero) + "\" y2=\"" + Coordinate(height - 10) + "\" stroke=\"#000\"/>";
  return svg + "</svg>";
}

}  // namespace whatif
