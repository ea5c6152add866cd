#include "calc/compute_indicators.h"

#include <gtest/gtest.h>

#include "calc/indicator_set.h"
#include "tests/figures.h"
#include "tests/test_support.h"

namespace calc {
namespace {

using testing_support::EnterFigures;
using testing_support::Figures;

long double V(const Real& r) { return r; }

TEST(ComputeIndicatorsTest, WorkedExample) {
  EnterFigures(testing_support::CalculationExample());
  ComputeIndicators();
  const auto& s = IndicatorSet;

  EXPECT_EQ(V(s.AssetChange), 0);  // left as the (VI) equipment term of December
  EXPECT_EQ(V(s.AvgFixedAssets), 1285);
  EXPECT_NEAR(V(s.DepreciationYear), 154.2L, 1e-9L);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_NEAR(V(s.DepreciationMonth[m]), 12.85L, 1e-9L);
    EXPECT_EQ(V(s.MaterialsGross[m]), V(s.MaterialsGross[1]));
  }
  EXPECT_EQ(s.Month, 12);
  EXPECT_EQ(s.InnerIndex, 12);

  struct Row {
    const char* name;
    const MonthlySeries& series;
    long double month1, month2, month5, tolerance;
  };
  const Row rows[] = {
      {"MaterialsNet", s.MaterialsNet, 100.450L, 100.450L, 97.375L, 5e-4L},
      {"BonusPercent", s.BonusPercent, 0.320L, 0.320L, -0.420L, 5e-4L},
      {"WageFund", s.WageFund, 53.200L, 53.200L, 45.800L, 5e-4L},
      {"ShopCost", s.ShopCost, 326.489L, 326.489L, 302.280L, 5e-4L},
      {"GeneralOverheadWaste", s.GeneralOverheadWaste, 2.050L, 2.050L, 4.207L, 5e-4L},
      {"ProductionCost", s.ProductionCost, 529.476L, 529.476L, 492.774L, 5e-4L},
      {"CreditAmount", s.CreditAmount, 23.120L, 32.120L, 22.8125L, 5e-4L},
      {"FullCost", s.FullCost, 640.457L, 642.437L, 596.348L, 5e-4L},
      {"FundI", s.FundI, 10.000L, 22.000L, 10.000L, 5e-4L},
      {"NetProfit", s.NetProfit, 16.667L, 36.667L, 16.667L, 5e-4L},
      {"GrossProfit", s.GrossProfit, 21.917L, 48.217L, 21.917L, 5e-4L},
      {"Revenue", s.Revenue, 790.465L, 819.141L, 737.534L, 5e-4L},
      {"Profitability", s.Profitability, 0.01386L, 0.03026L, 0.01402L, 5e-6L},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(V(r.series[1]), r.month1, r.tolerance);
    EXPECT_NEAR(V(r.series[2]), r.month2, r.tolerance);
    EXPECT_NEAR(V(r.series[5]), r.month5, r.tolerance);
  }
  EXPECT_EQ(V(s.CreditAmount[5]), 22.8125L);  // exactly
  // FundI, FundR, FundD and OtherPayouts make up the whole net profit.
  EXPECT_NEAR(V(s.FundI[2]) + V(s.FundR[2]) + V(s.FundD[2]) + V(s.OtherPayouts[2]),
              V(s.NetProfit[2]), 1e-9L);
}

TEST(ComputeIndicatorsTest, WasteAtTheNormTakesTheBranchAboveIt) {
  Figures f;
  f.raw_materials = "1000";
  f.waste[0] = "3.6";
  f.wages = "100";
  EnterFigures(f);
  ComputeIndicators();
  const auto& s = IndicatorSet;
  EXPECT_GT(V(s.WasteShare[1]), 0.036L);
  EXPECT_NEAR(V(s.WasteDeviation[1]), -1.36e-15L, 1e-17L);
  EXPECT_LT(V(s.BonusPenalty[1]), 0);
  EXPECT_NEAR(V(s.BonusPercent[1]), 3 * V(s.BonusPenalty[1]), 1e-25L);
  // (9.4) agrees with (9.3) to within the precision of a Real.
  EXPECT_NEAR(V(s.GeneralOverheadWaste[1]), 1025 * 0.036L, 1e-9L);
}

TEST(ComputeIndicatorsTest, ZeroWasteAndZeroFigures) {
  EnterFigures(Figures{});
  ComputeIndicators();
  const auto& s = IndicatorSet;
  EXPECT_NEAR(V(s.WasteDeviation[1]), 0.036L, 1e-14L);
  EXPECT_NEAR(V(s.BonusPenalty[1]), 0.36L, 1e-12L);  // 10 x the Real of 0.036
  EXPECT_NEAR(V(s.BonusPercent[1]), 0.72L, 1e-12L);
  EXPECT_EQ(V(s.GeneralOverheadWaste[1]), 0);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(V(s.FullCost[m]), 0);
    EXPECT_EQ(V(s.Profitability[m]), 0);  // a zero divisor stores 0
  }
}

TEST(ComputeIndicatorsDeathTest, OverflowAfterTheSurchargeStops205) {
  Figures f;
  f.raw_materials = "1.69e38";  // fits, but not with 2.5 % added
  EnterFigures(f);
  EXPECT_EXIT(ComputeIndicators(), testing::ExitedWithCode(205),
              "Runtime error 205 at formula \\(1.1\\), month 1\\.");
}

}  // namespace
}  // namespace calc
