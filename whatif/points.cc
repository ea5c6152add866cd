/*
 * Turns a figures file into a StartingSet and calculates variants of it. Both steps work through
 * the global calc::IndicatorSet, so a result has to be copied out before the next call. Evaluate
 * begins by putting start.set back, which keeps one point from affecting another.
 */
#include "whatif/points.h"

#include <algorithm>

#include "input/figures_file.h"
#include "report/indicators_csv.h"

namespace whatif {

StartingSet ReadStartingSet(std::string_view path) {
  StartingSet start;
  start.path = path;
  input::ReadFiguresFile(path);
  start.set = calc::IndicatorSet;
  start.typed = TypedFromDialogue();
  return start;
}

Point Evaluate(const StartingSet& start, const TypedValues& typed) {
  calc::IndicatorSet = start.set;
  StoreTyped(calc::IndicatorSet, typed);
  Point point;
  point.stop = calc::TryComputeIndicators();
  // After a stop the year keeps its zeros, so callers must look at stop first.
  if (!point.stop) point.year = calc::YearResults(calc::IndicatorSet);
  return point;
}

TypedValues WithValue(TypedValues typed, const FigureKey& key, calc::Real value) {
  std::fill_n(typed.begin() + static_cast<std::ptrdiff_t>(key.first), key.count, value);
  return typed;
}

std::string TypedText(calc::Extended value) { return report::CsvNumber(value); }

std::string FileText(calc::Extended value) {
  std::string text = report::CsvNumber(value);
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

}  // namespace whatif
