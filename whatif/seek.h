// A goal seek: the value of one figure that brings one of the year's results to a target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "whatif/points.h"

namespace whatif {

// The exit status of a seek that found no value in its range reaching the target.
inline constexpr int kTargetNotReached = 1;

struct SeekAnswer {
  bool reached = false;
  bool calculated = false;  // whether any value of the range was calculated to its end
  bool moves = false;       // whether the result changed at all across the range
  calc::Real value;         // reached: the figure; otherwise where the nearest result was found
  calc::Extended result = 0;
};

// Looks between from and to (from below to) for a value of the key's figures whose result is the
// target or lies next to it: a value where the result crosses the target, narrowed down to two
// neighbouring figures, the one nearer the target taken. The range is first looked over at evenly
// spaced values, so that a result that turns back within it is still found; points whose
// calculation stops are passed over. Nothing reached when every point stops.
SeekAnswer Seek(const StartingSet& start, const FigureKey& key, std::size_t result,
                calc::Extended target, calc::Real from, calc::Real to);

// The range looked over when none is given: from 0 to ten times the figure's value in the
// starting set (for the twelve waste shares, the largest of them), the lower end first.
std::pair<calc::Real, calc::Real> DefaultRange(const StartingSet& start, const FigureKey& key);

// The line a seek ends with (UTF-8, no line end).
std::string SeekLine(const SeekAnswer& answer, const FigureKey& key, std::size_t result,
                     calc::Extended target, calc::Real from, calc::Real to);

}  // namespace whatif
