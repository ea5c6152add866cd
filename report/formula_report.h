// The formula report "Exit.txt": every formula of the calculation with the month's numbers in it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "store/files.h"

namespace report {

inline constexpr const char* kReportName = "Exit.txt";

// The report, open from WriteFormulaReport until the driver deletes it once the page and the
// pictures are in place. The page is built from this handle, never by opening the name again.
extern store::File ReportFile;

// What takes each line of the report as it is written, without its line end; the text is valid
// during the call.
using LineTaker = std::function<void(std::string_view line)>;

// Writes "Exit.txt" in the working directory into ReportFile: cp866, CR LF after every line, a
// heading line and 36 lines for each month, 433 lines in all; each line also to each_line, where
// one is given. Once all are written they are sent to the file (which is rewound for reading), so
// that a run stopped after this leaves the whole report. Writes no quantity but the working value
// AssetChange.
void WriteFormulaReport(const LineTaker& each_line = nullptr);

// A rate as the report's texts show it, with a decimal comma: the fewest significant digits that
// give the rate back ("0,036" for 0.036_x), and as a percentage a hundred times that ("35,6%" for
// 0.356_x). A rate that no 19 digits give back is shown with its nearest 19.
std::string RateText(calc::Extended rate);
std::string PercentText(calc::Extended rate);

}  // namespace report
