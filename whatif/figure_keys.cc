/*
 * Maps between the names a figure can be asked by, its index in the dialogue's order and its field
 * in the indicator set. That index ties the key table, input::FigureNames, input::TypedFigures and
 * TypedValues together, so their orders must change together. TypedValues hold per cents as typed;
 * StoreTyped turns them into fractions.
 */
#include "whatif/figure_keys.h"

#include "input/figures_file.h"
#include "input/input_dialogue.h"
#include "platform/text/codepage.h"

namespace whatif {
namespace {

constexpr std::size_t kFirstWaste = 1;
constexpr std::size_t kOverhead = 26;

// The months of the equipment put into and taken out of service, as the dialogue asks them.
constexpr std::array<int, 4> kInMonths = {3, 6, 7, 8};
constexpr std::array<int, 5> kOutMonths = {2, 4, 9, 10, 12};
constexpr std::size_t kFirstIn = 17;
// 17 + 4 = 21, and the five months after it fill 21 to 25, right up to kOverhead.
constexpr std::size_t kFirstOut = kFirstIn + kInMonths.size();

bool IsPercent(std::size_t index) {
  return (index >= kFirstWaste && index < kFirstWaste + 12) || index == kOverhead;
}

calc::Real& Field(calc::Indicators& set, std::size_t index) {
  if (index == 0) return set.RawMaterials;
  if (index < kFirstWaste + 12) return set.WasteShare[static_cast<int>(index - kFirstWaste + 1)];
  switch (index) {
    case 13:
      return set.PurchasedGoods;
    case 14:
      return set.BaseWages;
    case 15:
      return set.PrepCosts;
    case 16:
      return set.FixedAssetsStart;
    case kOverhead:
      return set.ShopOverheadRate;
    default:
      break;
  }
  // Index 19 takes kInMonths[2], July, and index 23 takes kOutMonths[2], September, matching the
  // keys in7 and out9. The index must be below kFigureCount.
  if (index < kFirstOut) return set.EquipmentIn[kInMonths[index - kFirstIn]];
  return set.EquipmentOut[kOutMonths[index - kFirstOut]];
}

}  // namespace

const std::vector<FigureKey>& FigureKeys() {
  static const std::vector<FigureKey> keys = {
      {"raw", 0},      {"waste", kFirstWaste, 12},
      {"waste1", 1},   {"waste2", 2},
      {"waste3", 3},   {"waste4", 4},
      {"waste5", 5},   {"waste6", 6},
      {"waste7", 7},   {"waste8", 8},
      {"waste9", 9},   {"waste10", 10},
      {"waste11", 11}, {"waste12", 12},
      {"bought", 13},  {"wages", 14},
      {"prep", 15},    {"assets", 16},
      {"in3", 17},     {"in6", 18},
      {"in7", 19},     {"in8", 20},
      {"out2", 21},    {"out4", 22},
      {"out9", 23},    {"out10", 24},
      {"out12", 25},   {"overhead", kOverhead},
  };
  return keys;
}

std::optional<FigureKey> FindFigure(std::string_view given) {
  const std::vector<std::string>& names = input::FigureNames();
  for (const FigureKey& key : FigureKeys()) {
    if (given == key.key) return key;
    // Without the count test the Russian name of figure 1 would find "waste", which is listed
    // before "waste1" and starts at the same figure, and so select all twelve shares.
    if (key.count == 1 && platform::Cp866ToUtf8(names[key.first]) == given) return key;
  }
  return std::nullopt;
}

std::string FigureName(const FigureKey& key) {
  if (key.count == 1) return input::FigureNames()[key.first];
  return std::string("Возвратные отходы, %, все месяцы"_cp866);
}

void StoreTyped(calc::Indicators& set, const TypedValues& typed) {
  for (std::size_t i = 0; i < kFigureCount; ++i) {
    // A waste share typed as 12.5 is stored as 0.125; raw materials go in unchanged.
    calc::Real& field = Field(set, i);
    // Always fits: a Real divided by 100 is smaller.
    field = IsPercent(i) ? *calc::RoundToReal(typed[i] / 100) : typed[i];
  }
}

TypedValues TypedFromDialogue() {
  TypedValues typed{};
  // Per cents are left undivided here, since StoreTyped does the division.
  for (std::size_t i = 0; i < kFigureCount; ++i)
    typed[i] = *calc::RoundToReal(calc::ParseDecimal(input::TypedFigures[i].text));
  return typed;
}

}  // namespace whatif
