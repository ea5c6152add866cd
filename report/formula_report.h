// The formula report "Exit.txt": every formula of the calculation with the month's numbers in it.
#pragma once

namespace report {

// Writes "Exit.txt" in the working directory: cp866, CR LF after every line, a heading line and
// 36 lines for each month, 433 lines in all. Writes no quantity but the working value AssetChange.
void WriteFormulaReport();

}  // namespace report
