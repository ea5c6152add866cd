/*
 * Reduces each monthly series in kYearResults to one year figure, at the same index.
 */
#include "calc/year_results.h"

namespace calc {

YearValues YearResults(const Indicators& set) {
  YearValues values{};
  for (std::size_t r = 0; r < kYearResults.size(); ++r) {
    Extended sum = 0;
    for (int m = 1; m <= 12; ++m) sum = sum + (set.*kYearResults[r].series)[m];
    // Twelve months of 0.25 sum to 3, giving 25 per cent; otherwise the plain total stands.
    values[r] = kYearResults[r].mean_percent ? sum / 12 * 100 : sum;
  }
  return values;
}

}  // namespace calc
