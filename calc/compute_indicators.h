// The monthly calculation: every derived quantity of the indicator set from the source figures.
#pragma once

#include <optional>
#include <string>

#include "calc/extended.h"

namespace calc {

// Where a calculation stopped: the error code and the place its error line names ("formula
// (1.1), month 3").
struct CalcStop {
  int code = 0;
  std::string place;
  bool operator==(const CalcStop&) const = default;
};

// The calculation of ComputeIndicators, telling its stop to the caller instead of ending the run:
// nothing when every store fitted, else the first that did not. From that store on nothing more is
// stored, so a caller that goes on to another set of figures needs no process of its own for it.
std::optional<CalcStop> TryComputeIndicators();

// One pass for each month 1 to 12, each a fixed chain of 33 formulas. A store too large for a Real
// is an error stop with code 205; a zero divisor of the profitability stores 0.
void ComputeIndicators();

// Weights of the equipment put into (a) and taken out of (b) service in month k, in (7.1) and in
// the report's sums: a(k) = 12 - k but a(12) = 1; b(k) = k - 1 but b(1) = 1.
Extended CommissionWeight(int k);
Extended RetirementWeight(int k);

}  // namespace calc
