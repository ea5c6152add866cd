// Source figures for the tests, typed through the input dialogue as a user would type them.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Figures {
  std::string raw_materials = "0";
  std::vector<std::string> waste = std::vector<std::string>(12, "0");  // per cent, months 1-12
  std::string purchased = "0";
  std::string wages = "0";
  std::string prep = "0";
  std::string fixed_assets = "0";
  std::vector<std::string> equipment_in = std::vector<std::string>(4, "0");   // 3, 6, 7, 8
  std::vector<std::string> equipment_out = std::vector<std::string>(5, "0");  // 2, 4, 9, 10, 12
  std::string overhead_rate = "0";                                            // per cent
};

// Resets the indicator set and runs the input dialogue on these figures.
void EnterFigures(const Figures& figures);

// The worked example of the calculation: three months' values are known to three decimals.
Figures CalculationExample();
// The example whose January block of the report is known byte for byte.
Figures ReportExample();

}  // namespace testing_support
