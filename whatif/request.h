// A question asked of a set's figures at the command line, as the options give it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace whatif {

enum class Form { kSweep, kCompare, kSensitivity, kSeek };

// A sweep's values when none are asked for, and the most it takes: 10^5 rows are a few seconds
// and tens of megabytes of files, past which a table and its charts stop telling anything more.
inline constexpr int kDefaultSteps = 11;
inline constexpr int kMostSteps = 100000;
// How far a sensitivity moves each figure, in per cent, when not told.
inline constexpr std::string_view kDefaultPercent = "10";

struct Request {
  Form form = Form::kSweep;
  std::string key;       // the figure: its key or Russian name, as given
  std::string from, to;  // numbers in the program's form ("1200.5"); empty when not given
  int steps = kDefaultSteps;
  std::string percent = std::string(kDefaultPercent);
  std::size_t result = 0;          // for a seek: the result's place in calc::kYearResults
  std::string target;              // for a seek, in the program's form
  std::vector<std::string> files;  // the sets: two for a comparison, else none or one
  bool operator==(const Request&) const = default;
};

}  // namespace whatif
