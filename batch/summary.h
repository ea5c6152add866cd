// The batch's summary: summary.csv for a spreadsheet and summary.html with a link to every page,
// one row for each set that is done, put in place together as a single run's outputs are.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/rows.h"
#include "calc/extended.h"
#include "calc/indicator_set.h"
#include "calc/year_results.h"
#include "platform/text/codepage.h"

namespace batch {

// A set of the batch: its row, where it stands in the file, and what became of it.
struct BatchSet {
  std::size_t line = 0;
  BatchRow row;
  bool done = false;        // its row is in the summary
  int status = 0;           // how its run ended: 0 when its files stand
  calc::YearValues year{};  // the year's results (calc::kYearResults)
};

// The set is done: its yearly results, when its run made it, from the calculation again in this
// process, which gives what the run gave.
void FinishSet(BatchSet& set);

// The code the summary gives the set: its row's, else its run's.
int CodeOf(const BatchSet& set);

// Writes both summaries of the sets done, in the order of the file, and puts them in place.
void WriteSummary(const std::vector<BatchSet>& sets);

// The name as a link's path segment: every byte but the unreserved ones percent-encoded.
std::string UrlEncoded(std::string_view name);
std::string HtmlEscaped(std::string_view text);

}  // namespace batch
