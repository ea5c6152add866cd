/*
 * Checks the banner by calling its tick handler directly, without attaching it to the timer, and
 * reading the cells a scripted console recorded. The position and tick count are globals that
 * outlive a test, so the stepping tests set them first.
 */
#include "app/banner.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace app {
namespace {

using testing_support::ScopedConsole;

// Runs ticks until a step has been drawn; the cells of that step.
std::vector<testing_support::ScriptedConsole::Cell> Step(ScopedConsole& scoped) {
  // BannerTick must be 0 on entry: the first call then only counts and the second draws, which
  // leaves it at 0 for the next step.
  scoped.console.cells.clear();
  ScrollBanner();
  EXPECT_TRUE(scoped.console.cells.empty()) << "a counting tick wrote to the screen";
  ScrollBanner();
  return scoped.console.cells;
}

// The 80 characters shown on a row, in column order.
std::string Row(const std::vector<testing_support::ScriptedConsole::Cell>& cells, int row,
                std::uint8_t attribute) {
  // A column that no cell covers stays '?', so a gap fails the comparison.
  std::string text(80, '?');
  for (const auto& cell : cells) {
    if (cell.row != row) continue;
    EXPECT_EQ(cell.attribute, attribute);
    text[static_cast<std::size_t>(cell.column - 1)] = static_cast<char>(cell.code);
  }
  return text;
}

TEST(BannerTest, TextIs240CharactersEndingInASpace) {
  EXPECT_EQ(BannerText.size(), 240u);
  EXPECT_EQ(BannerText.back(), ' ');
}

TEST(BannerTest, WindowReadsTheTextAsARing) {
  ScopedConsole scoped;
  BannerTick = 0;
  struct Case {
    int position_before;  // BannerPos before the step
    int position_after;
    std::string window;
  };
  // At position 162 only 79 characters remain, 162 to 240, so the window takes one more from the
  // start.
  const std::string text(BannerText);
  const Case cases[] = {
      {0, 1, text.substr(0, 80)},  // the first step after installation
      {160, 161, text.substr(160, 80)},
      {161, 162, text.substr(161, 79) + text.substr(0, 1)},
      {239, 240, text.substr(239, 1) + text.substr(0, 79)},
      {240, 1, text.substr(0, 80)},  // after 240 the window starts over at 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position_before);
    BannerPos = static_cast<std::uint8_t>(c.position_before);
    const auto cells = Step(scoped);
    EXPECT_EQ(BannerPos, c.position_after);
    ASSERT_EQ(cells.size(), 160u);
    EXPECT_EQ(Row(cells, 1, 0x09), c.window);
    EXPECT_EQ(Row(cells, 25, 0x0E), c.window);
  }
}

TEST(BannerTest, OneStepOnEverySecondTickAndAWholeCycleIn480) {
  ScopedConsole scoped;
  BannerTick = 0;
  BannerPos = 0;
  int steps = 0;
  for (int tick = 1; tick <= 480; ++tick) {
    scoped.console.cells.clear();
    ScrollBanner();
    if (!scoped.console.cells.empty()) ++steps;
    EXPECT_EQ(scoped.console.cells.empty(), tick % 2 == 1) << tick;
    // Tick 1 only counts and leaves the position at 0; tick 2 moves it to 1.
    EXPECT_GE(BannerPos, tick == 1 ? 0 : 1);
    EXPECT_LE(BannerPos, 240);
  }
  EXPECT_EQ(steps, 240);
  // The 240 steps run from 0 to 240; the wrap to 1 would come with the next one.
  EXPECT_EQ(BannerPos, 240);
}

}  // namespace
}  // namespace app
