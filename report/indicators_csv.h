// indicators.csv: every quantity of the indicator set for the twelve months, for a spreadsheet.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace report {

// The spreadsheet's name in the output folder.
inline constexpr std::string_view kIndicatorsName = "indicators.csv";

// The file in the convention of Russian spreadsheets: UTF-8 with a byte-order mark, ";" between
// fields, a decimal comma. A heading row, then one row a quantity: its Russian name, its report
// label, and its value in each month (a single value stands in every month).
void WriteIndicatorsCsv(std::string_view path);

// A value as the file writes it: the fewest significant digits (at most 14) that read back as the
// same Real, with a decimal comma; the exponent form below 10^-5 and from 10^15.
std::string CsvNumber(calc::Extended value);

}  // namespace report
