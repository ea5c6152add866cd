// The four charts of the year, in the order the driver draws them and the page shows them: what
// each one draws, the file it is saved to and the caption the page puts above it.
#pragma once

#include <array>
#include <string_view>

#include "calc/indicator_set.h"
#include "platform/text/codepage.h"

namespace chart {

struct Chart {
  calc::MonthlySeries calc::Indicators::*series;  // the series drawn, from the indicator set
  std::string_view title;                         // cp866, at the picture's top left
  bool percent;                                   // labels as value x 100 with "%"
  std::string_view file;     // the picture in the output folder; the page refers to it by name
  std::string_view caption;  // cp866, what the page's heading above the picture says it shows
};

// The caption of every chart's horizontal axis.
inline constexpr std::string_view kTimeAxis = "Время"_cp866;

inline constexpr std::array<Chart, 4> kCharts = {{
    {&calc::Indicators::FullCost, "Себестоимость"_cp866, false, "spol.bmp",
     "Полная себестоимость"_cp866},
    {&calc::Indicators::GrossProfit, "Валовая прибыль"_cp866, false, "pv.bmp",
     "Валовая прибыль"_cp866},
    // The picture's title keeps the misspelling the pictures have always had; the page's caption
    // is spelt right.
    {&calc::Indicators::Revenue, "Выручка от раелизации"_cp866, false, "vr.bmp",
     "Выручка от реализации"_cp866},
    {&calc::Indicators::Profitability, "Рентабельность производства"_cp866, true, "rp.bmp",
     "Рентабельность производства"_cp866},
}};

}  // namespace chart
