#include "chart/draw_chart.h"

#include <gtest/gtest.h>

#include "chart/canvas.h"
#include "tests/test_support.h"

namespace chart {
namespace {

bool Ink(int x, int y) { return (Canvas[CanvasIndex(x / 8, y)] & (0x80 >> (x % 8))) == 0; }

calc::MonthlySeries Series(std::array<int, 12> values) {
  calc::MonthlySeries series;
  for (int m = 1; m <= 12; ++m)
    calc::StoreReal(series[m], values[static_cast<std::size_t>(m - 1)], "test");
  return series;
}

TEST(DrawChartTest, HeightsRunFromSmallestToLargest) {
  const std::array<int, 13> h = ChartHeights(Series({5, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(h[1], 220);
  EXPECT_EQ(h[2], 0);
  EXPECT_EQ(h[3], 110);
  // Negative values are measured from the smallest like any others.
  const std::array<int, 13> n = ChartHeights(Series({-2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], 110);
  EXPECT_EQ(n[3], 220);
}

TEST(DrawChartTest, LabelledAgainstMonthsLabelledBefore) {
  struct Case {
    const char* what;
    std::array<int, 13> heights;
    std::vector<int> labelled;
  };
  const Case cases[] = {
      {"0, 5, 12: February is left out, March is labelled although near February",
       {0, 0, 5, 12, 12, 12, 12, 12, 12, 12, 12, 12, 220},
       {1, 3, 12}},
      {"exactly 10 apart are both labelled; 9 apart is not",
       {0, 100, 110, 119, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       {1, 2}},
      {"January always, whatever its height", {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {1}},
      {"every month far apart",
       {0, 0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LabelledMonths(c.heights), c.labelled);
  }
}

TEST(DrawChartTest, ValueLabelsAndTheirPositions) {
  struct Case {
    const char* value;  // read to the nearest Extended
    bool percent;
    const char* label;
    int x;  // 68 - 8n
  };
  const Case cases[] = {
      {"1234.5", false, "1234.5", 20},   {"0", false, "0.0", 44},
      {"100000", false, "100000.0", 4},  {"-0.001", false, "-0.0", 36},
      {"0.0523", true, "5.23%", 28},     {"0.125", true, "12.5%", 28},
      {"1234.56", false, "1234.56", 12}, {"123456.78", false, "123456.78", -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string label = ValueLabel(calc::ParseDecimal(c.value), c.percent);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(68 - 8 * static_cast<int>(label.size()), c.x);
  }
}

class DrawChartPictureTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetIndicators();
    Font.fill(0);
  }
};

TEST_F(DrawChartPictureTest, TicksOnlyForLabelledMonths) {
  // Values equal to their heights: the smallest 0, the largest 220.
  DrawChart(Series({0, 5, 12, 12, 12, 12, 12, 12, 12, 12, 12, 220}), "", "", false);
  EXPECT_TRUE(Ink(71, 60));    // January's tick, on the smallest value's row
  EXPECT_FALSE(Ink(71, 65));   // February: within 9 of January
  EXPECT_TRUE(Ink(71, 72));    // March
  EXPECT_TRUE(Ink(71, 280));   // December, the largest
  EXPECT_TRUE(Ink(150, 65));   // February's point is still drawn
  EXPECT_TRUE(Ink(150, 59));   // and its marker, 6 below it
  EXPECT_FALSE(Ink(105, 54));  // January has no marker
  // Axes and arrowheads.
  EXPECT_TRUE(Ink(75, 288) && Ink(650, 50) && Ink(71, 283) && Ink(645, 47));
}

TEST_F(DrawChartPictureTest, FlatSeriesIsDrawnAtMidHeight) {
  DrawChart(Series({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), "", "", false);
  for (int x = 105; x <= 600; ++x) ASSERT_TRUE(Ink(x, 170)) << x;
  EXPECT_TRUE(Ink(71, 170));  // January's tick
  int ticks = 0;
  for (int y = 51; y < 283; ++y) ticks += Ink(71, y);
  EXPECT_EQ(ticks, 1);
}

TEST_F(DrawChartPictureTest, MonthNamesAndTitleArePlaced) {
  Font.fill(0xFF);  // every glyph a solid block
  DrawChart(Series({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), "AB", "T", false);
  EXPECT_TRUE(Ink(81, 30) && Ink(81 + 6 * 8 - 1, 37));  // "январь" at (81, 30)
  EXPECT_FALSE(Ink(80, 30));
  EXPECT_TRUE(Ink(122, 20) && !Ink(121, 20));                  // "февраль" at (122, 20)
  EXPECT_TRUE(Ink(572, 27) && !Ink(571, 27));                  // "декабрь" at (572, 20)
  EXPECT_TRUE(Ink(620, 40) && Ink(635, 47) && !Ink(636, 44));  // the caption
  EXPECT_TRUE(Ink(5, 290) && Ink(12, 297) && !Ink(13, 295));   // the title
}

TEST_F(DrawChartPictureTest, AChartIsTheSameWhateverWasDrawnBefore) {
  // Nothing of one chart may carry over into the next: its range, its scale, its labels.
  Font.fill(0xFF);
  const calc::MonthlySeries steep = Series({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  DrawChart(steep, "x", "t", false);
  const auto alone = Canvas;
  const calc::MonthlySeries others[] = {
      Series({-500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 900}),  // a wider range
      Series({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}),       // no range at all
  };
  for (const calc::MonthlySeries& other : others) {
    DrawChart(other, "x", "t", true);
    DrawChart(steep, "x", "t", false);
    EXPECT_TRUE(Canvas == alone);
  }
}

}  // namespace
}  // namespace chart
