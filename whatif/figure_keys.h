// The source figures as the questions name them: a short key for each, or its Russian name as the
// batch template's heading has it, and where each one is kept in the indicator set.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/indicator_set.h"
#include "calc/real.h"

namespace whatif {

// The figures in the order the dialogue asks them.
inline constexpr std::size_t kFigureCount = 27;

// The values of every figure as they are typed: per cent for the waste shares and the overhead
// rate, which the indicator set keeps as fractions.
using TypedValues = std::array<calc::Real, kFigureCount>;

// A key names a run of figures: one figure, or the twelve waste shares at once.
struct FigureKey {
  std::string_view key;
  std::size_t first = 0;  // in the dialogue's order
  std::size_t count = 1;
};

// Every key in the order of the dialogue, "waste" (all twelve) before "waste1" to "waste12".
const std::vector<FigureKey>& FigureKeys();

// The key given by its key or by the Russian name (UTF-8) of its one figure; nothing for any other
// text.
std::optional<FigureKey> FindFigure(std::string_view given);

// The key's Russian name (cp866): its figure's, or for "waste" the twelve shares'.
std::string FigureName(const FigureKey& key);

// Puts the figures typed into the set as the dialogue stores them: a per cent divided by 100.
void StoreTyped(calc::Indicators& set, const TypedValues& typed);

// The figures of the last dialogue as they were typed, from TypedFigures.
TypedValues TypedFromDialogue();

}  // namespace whatif
