// The year's results of a calculated set: what a summary of many sets, and every question asked
// of one set's figures, put side by side.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "calc/extended.h"
#include "calc/indicator_set.h"
#include "platform/text/codepage.h"

namespace calc {

struct YearResult {
  std::string_view key;      // as the command line names it
  std::string_view heading;  // cp866
  MonthlySeries Indicators::*series;
  // The twelve months' mean in per cent (a ratio of each month), rather than their sum.
  bool mean_percent;
};

inline constexpr std::array<YearResult, 5> kYearResults = {{
    {"fullcost", "Полная себестоимость за год"_cp866, &Indicators::FullCost, false},
    {"grossprofit", "Валовая прибыль за год"_cp866, &Indicators::GrossProfit, false},
    {"revenue", "Выручка за год"_cp866, &Indicators::Revenue, false},
    {"netprofit", "Чистая прибыль за год"_cp866, &Indicators::NetProfit, false},
    {"profitability", "Рентабельность за год, %"_cp866, &Indicators::Profitability, true},
}};

// The position of the year's profitability in kYearResults.
inline constexpr std::size_t kProfitabilityResult = 4;

using YearValues = std::array<Extended, kYearResults.size()>;

// The results of a calculated set: each sum the twelve months added in order at working
// precision, the profitability that sum divided by 12 and multiplied by 100.
YearValues YearResults(const Indicators& set);

}  // namespace calc
