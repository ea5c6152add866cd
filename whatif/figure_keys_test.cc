#include "whatif/figure_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/indicator_set.h"
#include "input/figures_file.h"
#include "input/input_dialogue.h"
#include "report/indicators_csv.h"
#include "tests/test_support.h"

namespace whatif {
namespace {

// Figures 1 to 27 in the dialogue's order, each its own place: the dialogue fills the set.
std::vector<std::string> Numbered() {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i <= kFigureCount; ++i) lines.push_back(std::to_string(i));
  return lines;
}

// Every key names the figure the dialogue asks at its place, and storing the typed values puts
// each figure where the dialogue put it (a per cent as a fraction).
TEST(FigureKeysTest, WhereTheDialogueKeepsEach) {
  input::ReadFigureLines(Numbered());
  const calc::Indicators by_dialogue = calc::IndicatorSet;
  const TypedValues typed = TypedFromDialogue();
  for (const FigureKey& key : FigureKeys())
    for (std::size_t i = key.first; i < key.first + key.count; ++i)
      EXPECT_EQ(testing_support::ToDouble(typed[i]), static_cast<double>(i + 1)) << key.key;
  calc::Indicators stored;
  StoreTyped(stored, typed);
  // The source figures are the first rows of indicators.csv, each in every month.
  const std::vector<report::IndicatorRow> want = report::IndicatorRows(by_dialogue);
  const std::vector<report::IndicatorRow> got = report::IndicatorRows(stored);
  constexpr std::size_t kSourceRows = 9;
  for (std::size_t row = 0; row < kSourceRows; ++row) {
    const calc::MonthlySeries a = report::Months(want[row]), b = report::Months(got[row]);
    for (int m = 1; m <= 12; ++m)
      EXPECT_TRUE(calc::SameBits(a[m], b[m])) << report::CsvNumber(a[m]) << " " << m;
  }
}

// A key is found by itself or by its figure's Russian name as the batch template's heading has
// it; the twelve shares together only by their key; nothing else.
TEST(FigureKeysTest, FoundByKeyOrName) {
  struct Case {
    const char* given;
    std::optional<std::size_t> first;
    std::size_t count;
  };
  const Case cases[] = {
      {"raw", 0, 1},
      {"Сырье и материалы", 0, 1},
      {"waste", 1, 12},
      {"waste12", 12, 1},
      {"Возвратные отходы, %, декабрь", 12, 1},
      {"wages", 14, 1},
      {"Ввод оборудования, август", 20, 1},
      {"out12", 25, 1},
      {"Процент цеховых расходов", 26, 1},
      {"overhead", 26, 1},
      {"Raw", std::nullopt, 0},  // keys are as written
      {"waste13", std::nullopt, 0},
      {"Возвратные отходы, %", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<FigureKey> key = FindFigure(c.given);
    ASSERT_EQ(key.has_value(), c.first.has_value()) << c.given;
    if (!key) continue;
    EXPECT_EQ(key->first, *c.first) << c.given;
    EXPECT_EQ(key->count, c.count) << c.given;
  }
}

}  // namespace
}  // namespace whatif
