/*
 * Draws one year's series as a line chart on the shared canvas, which it clears first because
 * drawing only ever adds ink. The twelve values become heights of 0 to 220 pixels, and the
 * polyline, the choice of labels and their placing all work from those heights. The polyline and
 * the month names use the global IndicatorSet.Month as their loop counter, so drawing a chart
 * overwrites it and leaves it at 13.
 */
#include "chart/draw_chart.h"

#include <cstdlib>

#include "chart/canvas.h"
#include "report/number_text.h"

namespace chart {
namespace {

using calc::IndicatorSet;
using calc::Real;

constexpr int kFlatHeight = 110;  // a series without spread is drawn at mid height

// January stands at x = 105 and December at 600; height 0 lies at y = 60, ten pixels above the
// horizontal axis.
int PointX(int m) { return 60 + 45 * m; }
int PointY(const std::array<int, 13>& h, int m) { return 60 + h[static_cast<std::size_t>(m)]; }

// One byte of cp866 is one character, so the byte count times 8 is the width in pixels.
int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

void DrawPolyline(const std::array<int, 13>& h) {
  for (IndicatorSet.Month = 2; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    DrawLine(PointX(m - 1), PointY(h, m - 1), PointX(m), PointY(h, m));
    // A tick of 13 pixels centred on the point; January gets none, as the loop starts at 2.
    DrawLine(PointX(m), PointY(h, m) - 6, PointX(m), PointY(h, m) + 6);
  }
}

void DrawFrame(std::string_view axisCaption, std::string_view title) {
  DrawLine(75, 50, 75, 288);
  DrawLine(71, 283, 75, 288);
  DrawLine(79, 283, 75, 288);
  DrawText(620, 40, axisCaption);
  DrawText(5, 290, title);
  DrawLine(75, 50, 650, 50);
  DrawLine(645, 53, 650, 50);
  DrawLine(645, 47, 650, 50);
}

void DrawMonthNames() {
  for (IndicatorSet.Month = 1; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    const std::string_view name = IndicatorSet.MonthNames[static_cast<std::size_t>(m)];
    // Half the name's width to the left centres it under its point; alternate rows keep long
    // neighbours apart, as months are only 45 pixels from each other.
    DrawText(PointX(m) - 4 * TextLength(name), m % 2 == 1 ? 30 : 20, name);
  }
}

void DrawValueLabels(const calc::MonthlySeries& series, const std::array<int, 13>& h,
                     bool percent) {
  for (int m : LabelledMonths(h)) {
    const std::string label = ValueLabel(series[m], percent);
    // Right-aligned to end at x = 67, just short of the tick that starts at 70.
    DrawText(68 - 8 * TextLength(label), 56 + h[static_cast<std::size_t>(m)], label);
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
  // Equal values would make the division below one by zero.
  if (SeriesMax == SeriesMin) {
    for (int m = 1; m <= 12; ++m) h[static_cast<std::size_t>(m)] = kFlatHeight;
    return h;
  }
  Real ChartScale;
  // From 100 to 300 the scale is about 1.1, so 200 lands at height 110.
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
    // Compared with labelled months only: for heights 0, 6, 12, February is skipped but March is
    // kept.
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
  // Drops one zero at most, and before the "%" is added, which would hide it.
  if (!text.empty() && text.back() == '0') text.pop_back();
  if (percent) text += '%';
  return text;
}

void DrawChart(calc::MonthlySeries series, std::string axisCaption, std::string title,
               bool percent) {
  ClearCanvas();
  const std::array<int, 13> h = ChartHeights(series);
  DrawPolyline(h);
  DrawFrame(axisCaption, title);
  DrawMonthNames();
  DrawValueLabels(series, h, percent);
}

}  // namespace chart
