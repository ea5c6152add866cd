// A comparison of two sets: the year's results and every quantity of indicators.csv, month by
// month, of A and of B, B - A and the change in per cent.
#pragma once

#include <string_view>

#include "whatif/points.h"

namespace whatif {

inline constexpr std::string_view kCompareCsv = "compare.csv";
inline constexpr std::string_view kCompareHtml = "compare.html";

// Calculates both sets (a set that stops stops the run, as its own run would) and writes
// compare.csv, in the order of indicators.csv after the five results, and compare.html, the
// largest changes first and the four charts' series of both sets drawn together.
void WriteComparison(const StartingSet& a, const StartingSet& b);

}  // namespace whatif
