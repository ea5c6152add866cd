// Fuzzes DrawChart over arbitrary finite series, huge, tiny and equal values among them: the
// heights stay within 0 to 220 and nothing is drawn outside the canvas (the sanitizers watch).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "chart/canvas.h"
#include "chart/draw_chart.h"
#include "tests/fuzz_extended.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12 * 10 + 1) return 0;
  calc::MonthlySeries series;
  for (int m = 1; m <= 12; ++m) {
    const calc::Extended value = testing_support::ExtendedFromBytes(data + 10 * (m - 1));
    const std::optional<calc::Real> real = calc::RoundToReal(value);
    if (!real) return 0;
    series[m] = *real;
  }
  // A spread so small that the scale of 220 / spread is too large for a Real is an error stop of
  // the run (code 205), not a picture; such series are left out here.
  calc::Extended low = series[1], high = series[1];
  for (int m = 2; m <= 12; ++m) {
    if (series[m] < low) low = series[m];
    if (series[m] > high) high = series[m];
  }
  if (high > low && !calc::RoundToReal(220 / (high - low))) return 0;

  chart::Font.fill(0xFF);  // every glyph solid: the most ink a text can put down
  calc::IndicatorSet.MonthNames = calc::InitialMonthNames();
  const std::array<int, 13> h = chart::ChartHeights(series);
  for (int m = 1; m <= 12; ++m)
    if (h[static_cast<std::size_t>(m)] < 0 || h[static_cast<std::size_t>(m)] > 220) std::abort();
  chart::DrawChart(series, "x", "y", data[120] % 2 == 1);
  return 0;
}
