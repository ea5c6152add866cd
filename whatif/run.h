// The questions at the command line: a sweep, a comparison, a sensitivity ranking and a goal
// seek, each on the calculation a run makes, with its files put in place in the output folder as
// a run's are.
#pragma once

#include <string_view>
#include <vector>

#include "whatif/request.h"

namespace whatif {

// Every file the questions put in the output folder.
std::vector<std::string_view> FileNames();

// Answers the question and ends the process: 0 once its files stand (for a seek, once its line
// is written), kTargetNotReached for a seek that reached nothing; the run's own error stops
// otherwise. A request comes checked from the options, but for what only the figures can tell.
[[noreturn]] void Run(const Request& request);

}  // namespace whatif
