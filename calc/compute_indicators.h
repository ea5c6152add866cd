// The monthly calculation: every derived quantity of the indicator set from the source figures.
#pragma once

namespace calc {

// One pass for each month 1 to 12, each a fixed chain of 33 formulas. A store too large for a Real
// is an error stop with code 205; a zero divisor of the profitability stores 0.
void ComputeIndicators();

}  // namespace calc
