// The line chart of one monthly series: axes, month names, title, the polyline with its markers,
// and value labels with ticks for the months whose points lie far enough apart in height.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/indicator_set.h"

namespace chart {

// Draws the chart into the canvas. With the percent flag the labels show value x 100 and "%".
// A series of twelve equal values is drawn flat at mid height, January alone labelled.
void DrawChart(calc::MonthlySeries series, std::string axisCaption, std::string title,
               bool percent);

// Heights h(m) of the months, 0 for the smallest value and 220 for the largest (index 0 unused).
std::array<int, 13> ChartHeights(const calc::MonthlySeries& series);

// January, then each month whose height differs by 10 or more from every month chosen before it.
std::vector<int> LabelledMonths(const std::array<int, 13>& heights);

// The value label: two decimals, one trailing "0" dropped, "%" with the percent flag.
std::string ValueLabel(calc::Extended value, bool percent);

}  // namespace chart
