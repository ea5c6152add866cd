#include "chart/draw_chart.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "chart/canvas.h"
#include "report/number_text.h"

namespace chart {
namespace {

using calc::IndicatorSet;
using calc::Real;

constexpr int kFlatHeight = 110;  // a series without spread is drawn at mid height
constexpr int kBaseY = 60;        // the row of height 0
constexpr int kMarkerReach = 6;   // a point's marker, up and down from it
// The rows below the lowest a chart's own ink reaches (its markers at height 0; the value labels
// start 4 below a point, the ticks at it): only the frame's ink is there.
constexpr int kBandTop = kBaseY - kMarkerReach;

int PointX(int m) { return 60 + 45 * m; }
int PointY(const std::array<int, 13>& h, int m) { return kBaseY + h[static_cast<std::size_t>(m)]; }

int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

void DrawPolyline(const std::array<int, 13>& h) {
  for (IndicatorSet.Month = 2; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    DrawLine(PointX(m - 1), PointY(h, m - 1), PointX(m), PointY(h, m));
    DrawLine(PointX(m), PointY(h, m) - kMarkerReach, PointX(m), PointY(h, m) + kMarkerReach);
  }
}

constexpr int kAxisX = 75;     // the upright axis, where the time axis starts
constexpr int kAxisTop = 288;  // the upright axis's top, the tip of its arrowhead

void DrawArrowhead() {
  DrawLine(kAxisX - 4, kAxisTop - 5, kAxisX, kAxisTop);
  DrawLine(kAxisX + 4, kAxisTop - 5, kAxisX, kAxisTop);
}

// The upright axis with its arrowhead, the one part of the frame above kBandTop.
void DrawValueAxis() {
  DrawLine(kAxisX, 50, kAxisX, kAxisTop);
  DrawArrowhead();
}

// What every chart has in common: the two axes with their arrowheads, the time axis's caption and
// the month names.
void DrawFrame(std::string_view axisCaption) {
  DrawValueAxis();
  DrawText(620, 40, axisCaption);
  DrawLine(kAxisX, 50, 650, 50);
  DrawLine(645, 53, 650, 50);
  DrawLine(645, 47, 650, 50);
  for (IndicatorSet.Month = 1; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    const std::string_view name = IndicatorSet.MonthNames[static_cast<std::size_t>(m)];
    DrawText(PointX(m) - 4 * TextLength(name), m % 2 == 1 ? 30 : 20, name);
  }
}

constexpr std::size_t kBandBytes = CanvasIndex(0, kBandTop);

// The frame's rows below kBandTop as they were last drawn, with what they were drawn from. The four
// charts of a run share it, and the canvas still holds it when the next chart starts (saving a
// picture leaves the canvas as it is), so that chart only clears the rows above it.
struct KeptBand {
  bool drawn = false;
  std::array<std::uint8_t, 2048> font;
  std::array<std::string, 13> month_names;
  std::string axis_caption;
  std::array<std::uint8_t, kBandBytes> pixels;

  bool OnCanvas(std::string_view caption) const {
    return drawn && axis_caption == caption && font == Font &&
           std::equal(month_names.begin(), month_names.end(), IndicatorSet.MonthNames.begin()) &&
           std::equal(pixels.begin(), pixels.end(), Canvas.begin());
  }
};

KeptBand kept_band;

// The canvas cleared with the frame on it: the band is drawn anew unless the canvas holds it
// already from the same font, month names and caption; then the rows above it are cleared with
// the upright axis through them, and only its arrowhead is drawn.
void StartWithFrame(std::string_view axisCaption) {
  if (kept_band.OnCanvas(axisCaption)) {
    ClearRowsWithUpright(kBandTop, kAxisTop, kAxisX);
    ClearRowsFrom(kAxisTop + 1);
    return DrawArrowhead();
  }
  ClearCanvas();
  DrawFrame(axisCaption);
  std::copy(Canvas.begin(), Canvas.begin() + kBandBytes, kept_band.pixels.begin());
  kept_band.font = Font;
  std::copy(IndicatorSet.MonthNames.begin(), IndicatorSet.MonthNames.end(),
            kept_band.month_names.begin());
  kept_band.axis_caption = axisCaption;
  kept_band.drawn = true;
}

void DrawValueLabels(const calc::MonthlySeries& series, const std::array<int, 13>& h,
                     bool percent) {
  for (int m : LabelledMonths(h)) {
    const std::string label = ValueLabel(series[m], percent);
    DrawText(68 - 8 * TextLength(label), PointY(h, m) - 4, label);
    DrawLine(70, PointY(h, m), 80, PointY(h, m));
  }
}

struct Range {
  Real min, max;
};

// The smallest and the largest of the twelve values, both starting as January's.
Range RangeOf(const calc::MonthlySeries& series) {
  Range range = {series[1], series[1]};
  for (int m = 1; m <= 12; ++m) {
    if (series[m] > range.max) range.max = series[m];
    if (series[m] < range.min) range.min = series[m];
  }
  return range;
}

}  // namespace

std::array<int, 13> ChartHeights(const calc::MonthlySeries& series) {
  const auto [SeriesMin, SeriesMax] = RangeOf(series);
  std::array<int, 13> h{};
  if (SeriesMax == SeriesMin) {
    for (int m = 1; m <= 12; ++m) h[static_cast<std::size_t>(m)] = kFlatHeight;
    return h;
  }
  Real ChartScale;
  calc::StoreReal(ChartScale, 220 / (SeriesMax - SeriesMin), "the chart scale");
  const calc::Extended low = SeriesMin * ChartScale;  // the same product for every month
  for (int m = 1; m <= 12; ++m) {
    // Extended precision; an exact half goes to the even integer (the FPU's default rounding).
    const calc::Extended height = series[m] * ChartScale - low;
    h[static_cast<std::size_t>(m)] = static_cast<int>(calc::RoundHalfEven(height));
  }
  return h;
}

std::vector<int> LabelledMonths(const std::array<int, 13>& h) {
  std::vector<int> labelled;
  labelled.reserve(12);  // room for every month at once
  labelled.push_back(1);
  for (int m = 2; m <= 12; ++m) {
    bool near_one_before = false;
    for (int j : labelled) {
      if (std::abs(h[static_cast<std::size_t>(m)] - h[static_cast<std::size_t>(j)]) < 10) {
        near_one_before = true;
        break;
      }
    }
    if (!near_one_before) labelled.push_back(m);
  }
  return labelled;
}

std::string ValueLabel(calc::Extended value, bool percent) {
  std::string text = report::NumberText(percent ? value * 100 : value, 1, 2);
  if (!text.empty() && text.back() == '0') text.pop_back();
  if (percent) text += '%';
  return text;
}

void DrawChart(calc::MonthlySeries series, std::string axisCaption, std::string title,
               bool percent) {
  StartWithFrame(axisCaption);
  const std::array<int, 13> h = ChartHeights(series);
  DrawPolyline(h);
  DrawText(5, 290, title);
  DrawValueLabels(series, h, percent);
}

}  // namespace chart
