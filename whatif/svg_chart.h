// Charts drawn inline in the pages as SVG: lines of values against a figure or the months, and a
// tornado of changes. Coordinates are the picture's only; every number a chart writes as a label
// is written as the tables write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"

namespace whatif {

// One line of a chart: its points in order, where a point without a value (a calculation that
// stopped) breaks the line.
struct ChartLine {
  std::string name;  // UTF-8, in the legend
  std::vector<calc::Extended> x;
  std::vector<std::optional<calc::Extended>> y;
  bool dashed = false;
};

struct ChartMark {
  calc::Extended x;
  calc::Extended y;
  std::string label;  // UTF-8
};

// The lines in one frame, its axes scaled to every value, the lowest and highest of each axis
// labelled; the mark, when there is one, a dot with its label.
std::string LineChart(std::string_view title, std::string_view x_axis,
                      const std::vector<ChartLine>& lines, const std::optional<ChartMark>& mark);

// One bar a row about a line at zero: the change at the lower end of a figure in one shade, at
// the upper end in another, the rows from the top in their order.
struct TornadoRow {
  std::string label;  // UTF-8
  std::optional<calc::Extended> low;
  std::optional<calc::Extended> high;
};
std::string TornadoChart(std::string_view title, std::string_view low_name,
                         std::string_view high_name, const std::vector<TornadoRow>& rows);

// A coordinate with one decimal, as every coordinate of a chart is written: a tenth of a pixel is
// past what a screen shows. The exact value rounded to the nearest tenth, a tie to the even one; a
// negative value that rounds to nothing keeps its sign.
std::string Coordinate(double value);

// The value's nearest double, for the picture's coordinates.
double Approx(calc::Extended value);

}  // namespace whatif
