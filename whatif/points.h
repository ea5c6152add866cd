// A set to start from and the year's results of its figures changed: one calculation a point, in
// this process, each from the starting set as it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "calc/year_results.h"
#include "whatif/figure_keys.h"

namespace whatif {

struct StartingSet {
  std::string path;      // as given, for the pages
  calc::Indicators set;  // as the dialogue left it
  TypedValues typed{};
};

// Reads a figures file; its errors stop the run as a run of the file would stop.
StartingSet ReadStartingSet(std::string_view path);

// The year's results of a calculation, or where it stopped.
struct Point {
  std::optional<calc::CalcStop> stop;
  calc::YearValues year{};
};

// Calculates the starting set with these figures in place of its own; the indicator set holds
// that calculation afterwards.
Point Evaluate(const StartingSet& start, const TypedValues& typed);

// The figures with the key's run of them set to value.
TypedValues WithValue(TypedValues typed, const FigureKey& key, calc::Real value);

// A value as a user types it at the keyboard (a decimal comma), with the fewest digits that give
// the same figure back; and in the program's own form (a point), as figures.txt holds one.
std::string TypedText(calc::Extended value);
std::string FileText(calc::Extended value);

}  // namespace whatif
