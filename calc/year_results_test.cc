#include "calc/year_results.h"

#include <gtest/gtest.h>

#include "calc/indicator_set.h"
#include "tests/test_support.h"

namespace calc {
namespace {

// Months of known values: each result takes its own series, the sums add all twelve months and
// the profitability is their mean in per cent.
TEST(YearResultsTest, EachFromItsSeries) {
  Indicators set;
  for (int m = 1; m <= 12; ++m) {
    set.FullCost[m] = *RoundToReal(m);                    // 1 + ... + 12 = 78
    set.GrossProfit[m] = *RoundToReal(2 * m);             // 156
    set.Revenue[m] = *RoundToReal(m == 12 ? 1000 : 0);    // December alone
    set.NetProfit[m] = *RoundToReal(m % 2 ? -3 : 3);      // months cancel
    set.Profitability[m] = *RoundToReal(m <= 6 ? 0 : 1);  // half the year 100 %
  }
  const YearValues values = YearResults(set);
  struct Row {
    const char* key;
    double expected;
  };
  const Row rows[] = {
      {"fullcost", 78}, {"grossprofit", 156},  {"revenue", 1000},
      {"netprofit", 0}, {"profitability", 50},
  };
  ASSERT_EQ(std::size(rows), kYearResults.size());
  for (std::size_t r = 0; r < kYearResults.size(); ++r) {
    EXPECT_EQ(kYearResults[r].key, rows[r].key);
    EXPECT_EQ(testing_support::ToDouble(values[r]), rows[r].expected) << rows[r].key;
  }
}

}  // namespace
}  // namespace calc
