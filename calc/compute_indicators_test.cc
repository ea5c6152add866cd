#include "calc/compute_indicators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calc/indicator_set.h"
#include "tests/figures.h"
#include "tests/test_support.h"

namespace calc {
namespace {

using testing_support::EnterFigures;
using testing_support::Figures;

double V(const Real& r) { return testing_support::ToDouble(r); }

TEST(ComputeIndicatorsTest, WorkedExample) {
  EnterFigures(testing_support::CalculationExample());
  ComputeIndicators();
  const auto& s = IndicatorSet;

  EXPECT_EQ(V(s.AssetChange), 0);  // left as the (VI) equipment term of December
  EXPECT_EQ(V(s.AvgFixedAssets), 1285);
  EXPECT_NEAR(V(s.DepreciationYear), 154.2, 1e-9);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_NEAR(V(s.DepreciationMonth[m]), 12.85, 1e-9);
    EXPECT_EQ(V(s.MaterialsGross[m]), V(s.MaterialsGross[1]));
  }
  EXPECT_EQ(s.Month, 12);
  EXPECT_EQ(s.InnerIndex, 12);

  struct Row {
    const char* name;
    // A reference into IndicatorSet, not a copy of the twelve values.
    const MonthlySeries& series;
    double month1, month2, month5, tolerance;
  };
  const Row rows[] = {
      {"MaterialsNet", s.MaterialsNet, 100.450, 100.450, 97.375, 5e-4},
      {"BonusPercent", s.BonusPercent, 0.320, 0.320, -0.420, 5e-4},
      {"WageFund", s.WageFund, 53.200, 53.200, 45.800, 5e-4},
      {"ShopCost", s.ShopCost, 326.489, 326.489, 302.280, 5e-4},
      {"GeneralOverheadWaste", s.GeneralOverheadWaste, 2.050, 2.050, 4.207, 5e-4},
      {"ProductionCost", s.ProductionCost, 529.476, 529.476, 492.774, 5e-4},
      {"CreditAmount", s.CreditAmount, 23.120, 32.120, 22.8125, 5e-4},
      {"FullCost", s.FullCost, 640.457, 642.437, 596.348, 5e-4},
      {"FundI", s.FundI, 10.000, 22.000, 10.000, 5e-4},
      {"NetProfit", s.NetProfit, 16.667, 36.667, 16.667, 5e-4},
      {"GrossProfit", s.GrossProfit, 21.917, 48.217, 21.917, 5e-4},
      {"Revenue", s.Revenue, 790.465, 819.141, 737.534, 5e-4},
      {"Profitability", s.Profitability, 0.01386, 0.03026, 0.01402, 5e-6},
  };
  // Month 2 differs from month 1 through its equipment, which lifts FundI from 10 to 22. Month 5
  // has more waste, so its bonus percent turns negative.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(V(r.series[1]), r.month1, r.tolerance);
    EXPECT_NEAR(V(r.series[2]), r.month2, r.tolerance);
    EXPECT_NEAR(V(r.series[5]), r.month5, r.tolerance);
  }
  // 22.8125 is 22 + 13/16, which binary holds without error, so equality can be asked for.
  EXPECT_EQ(V(s.CreditAmount[5]), 22.8125);  // exactly
  // FundI, FundR, FundD and OtherPayouts make up the whole net profit.
  EXPECT_NEAR(V(s.FundI[2]) + V(s.FundR[2]) + V(s.FundD[2]) + V(s.OtherPayouts[2]),
              V(s.NetProfit[2]), 1e-9);
}

// The share stored for 3.6 percent is a Real slightly above 0.036, by about 1.36e-15. The
// comparison with the norm therefore takes the path for excess waste, and the bonus is cut by a
// tiny amount instead of staying unchanged.
TEST(ComputeIndicatorsTest, WasteAtTheNormTakesTheBranchAboveIt) {
  Figures f;
  f.raw_materials = "1000";
  f.waste[0] = "3.6";
  f.wages = "100";
  EnterFigures(f);
  ComputeIndicators();
  const auto& s = IndicatorSet;
  EXPECT_GT(V(s.WasteShare[1]), 0.036);
  EXPECT_NEAR(V(s.WasteDeviation[1]), -1.36e-15, 1e-17);
  EXPECT_LT(V(s.BonusPenalty[1]), 0);
  EXPECT_NEAR(V(s.BonusPercent[1]), 3 * V(s.BonusPenalty[1]), 1e-25);
  // (9.4) agrees with (9.3) to within the precision of a Real.
  EXPECT_NEAR(V(s.GeneralOverheadWaste[1]), 1025 * 0.036, 1e-9);
}

// With no waste the whole norm counts as saving: 0.036 x 10 gives 0.36, and doubling it gives
// 0.72.
TEST(ComputeIndicatorsTest, ZeroWasteAndZeroFigures) {
  EnterFigures(Figures{});
  ComputeIndicators();
  const auto& s = IndicatorSet;
  EXPECT_NEAR(V(s.WasteDeviation[1]), 0.036, 1e-14);
  EXPECT_NEAR(V(s.BonusPenalty[1]), 0.36, 1e-12);  // 10 x the Real of 0.036
  EXPECT_NEAR(V(s.BonusPercent[1]), 0.72, 1e-12);
  EXPECT_EQ(V(s.GeneralOverheadWaste[1]), 0);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(V(s.FullCost[m]), 0);
    EXPECT_EQ(V(s.Profitability[m]), 0);  // a zero divisor stores 0
  }
}

// 1.69e38 x 1.025 is about 1.73e38, too large for a Real, so the very first store of January stops
// the program. EXPECT_EXIT runs the call in a child process and matches its error output as a
// regular expression, hence the escaped brackets and dots.
TEST(ComputeIndicatorsDeathTest, OverflowAfterTheSurchargeStops205) {
  Figures f;
  f.raw_materials = "1.69e38";  // fits, but not with 2.5 % added
  EnterFigures(f);
  EXPECT_EXIT(ComputeIndicators(), testing::ExitedWithCode(205),
              "Runtime error 205 at formula \\(1.1\\), month 1\\.");
}

// A stop told as a value names the store the error line of a run names, and keeps the month it
// stopped in.
TEST(ComputeIndicatorsTest, StopToldToTheCaller) {
  struct Case {
    const char* why;
    Figures figures;
    std::string place;
    int month;
  };
  Figures raw, in_march, in_august;
  raw.raw_materials = "1.69e38";         // the surcharge of (1.1) in January
  in_march.equipment_in[0] = "1.6e38";   // fits, until it is the fund's 60 per cent in March
  in_august.equipment_in[3] = "1.6e38";  // the same in August, after seven months that fit
  const Case cases[] = {
      {"raw materials", raw, "formula (1.1), month 1", 1},
      {"equipment in, March", in_march, "formula (14.2), month 3", 3},
      {"equipment in, August", in_august, "formula (14.2), month 8", 8},
  };
  for (const Case& c : cases) {
    EnterFigures(c.figures);
    const std::optional<CalcStop> stop = TryComputeIndicators();
    ASSERT_TRUE(stop) << c.why;
    EXPECT_EQ(*stop, (CalcStop{205, c.place})) << c.why;
    EXPECT_EQ(IndicatorSet.Month, c.month) << c.why;
  }
}

// A calculation after one that stopped carries nothing of it: the same quantities as in a run of
// its own.
TEST(ComputeIndicatorsTest, NothingLeftOfAStopBefore) {
  EnterFigures(testing_support::CalculationExample());
  ComputeIndicators();
  const Indicators alone = IndicatorSet;
  Figures overflowing;
  overflowing.raw_materials = "1.69e38";
  EnterFigures(overflowing);
  ASSERT_TRUE(TryComputeIndicators());
  EnterFigures(testing_support::CalculationExample());
  EXPECT_FALSE(TryComputeIndicators());
  for (int m = 1; m <= 12; ++m) {
    EXPECT_TRUE(SameBits(IndicatorSet.FullCost[m], alone.FullCost[m])) << m;
    EXPECT_TRUE(SameBits(IndicatorSet.Profitability[m], alone.Profitability[m])) << m;
  }
}

}  // namespace
}  // namespace calc
