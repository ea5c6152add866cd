// indicators.csv: every quantity of the indicator set for the twelve months, for a spreadsheet.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/extended.h"
#include "calc/indicator_set.h"

namespace report {

// The spreadsheet's name in the output folder.
inline constexpr std::string_view kIndicatorsName = "indicators.csv";

// The file in the convention of Russian spreadsheets: UTF-8 with a byte-order mark, ";" between
// fields, a decimal comma. A heading row, then one row a quantity: its Russian name, its report
// label, and its value in each month (a single value stands in every month).
void WriteIndicatorsCsv(std::string_view path);

// A row of the file: a quantity of the set, with its Russian name and report label (cp866; the
// label empty for a quantity the report names not).
struct IndicatorRow {
  std::string_view name;
  std::string_view label;
  std::variant<const calc::Real*, const calc::MonthlySeries*> value;
};

// Every quantity of the set in the order of the indicator set, but the working value AssetChange.
std::vector<IndicatorRow> IndicatorRows(const calc::Indicators& set);

// The row's value in each month: a single value stands in every month.
calc::MonthlySeries Months(const IndicatorRow& row);

// A value as the file writes it: the fewest significant digits (at most 14) that read back as the
// same Real (a value between two Reals: the one it rounds to), with a decimal comma; the exponent
// form below 10^-5 and from 10^15.
std::string CsvNumber(calc::Extended value);

// The twelve values of a row, each after a ";", added to line. A value the same as the month's
// before (a single value, a figure that does not change) takes that month's text again rather
// than its digits worked out anew.
void AppendCsvMonths(std::string& line, const calc::MonthlySeries& series);

}  // namespace report
