// A sweep: one figure taken through evenly spaced values, the others as in the starting set, and
// the year's results of each.
#pragma once

#include <string_view>
#include <vector>

#include "whatif/points.h"

namespace whatif {

inline constexpr std::string_view kSweepCsv = "sweep.csv";
inline constexpr std::string_view kSweepHtml = "sweep.html";

struct SweepRow {
  calc::Real value;  // as typed
  Point point;
};

// steps values (at least 2) from `from` to `to`, both ends included, each rounded to a figure.
std::vector<SweepRow> Sweep(const StartingSet& start, const FigureKey& key, calc::Real from,
                            calc::Real to, int steps);

// sweep.csv and sweep.html: one row a value, the value, the five results and, for a point that
// stopped, its code and place; in the page a chart of each result against the figure, with the
// starting set's point marked where the sweep's figures can hold it.
void WriteSweep(const StartingSet& start, const FigureKey& key, const std::vector<SweepRow>& rows);

}  // namespace whatif
