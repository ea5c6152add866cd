// A sensitivity ranking: each figure moved down and up by a share of its value, the others as in
// the starting set, and how far each of the year's results moves.
#pragma once

#include <string_view>
#include <vector>

#include "whatif/points.h"

namespace whatif {

inline constexpr std::string_view kSensitivityCsv = "sensitivity.csv";
inline constexpr std::string_view kSensitivityHtml = "sensitivity.html";

struct SensitivityRow {
  FigureKey key;
  TypedValues low{}, high{};  // the figures at either end
  Point at_low, at_high;
};

// One row a key (the twelve waste shares once together and once each), every figure of the key
// times 1 - percent/100 and 1 + percent/100, rounded to a figure; the rows ordered by the larger
// change of the year's profitability at either end, largest first, a row that stopped last.
std::vector<SensitivityRow> Sensitivity(const StartingSet& start, calc::Real percent);

// sensitivity.csv and sensitivity.html: one row a key with the figure at either end, the results
// there and their changes from the starting set's; in the page a tornado of the profitability's
// changes.
void WriteSensitivity(const StartingSet& start, calc::Real percent,
                      const std::vector<SensitivityRow>& rows);

}  // namespace whatif
