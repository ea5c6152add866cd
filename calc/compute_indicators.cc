#include "calc/compute_indicators.h"

#include <optional>
#include <string>

#include "calc/indicator_set.h"
#include "calc/rates.h"
#include "platform/process/error_stop.h"

namespace calc {
namespace {

// The first store of this calculation that was too large for a Real. Once there is one, no store
// is made: the quantities after it keep what they held, and the month in hand is the last run.
std::optional<CalcStop> stopped;

// Every store rounds to a Real; the formula number and month name the place of an overflow.
void Put(Real& target, Extended value, const char* formula) {
  if (stopped) return;
  if (const std::optional<Real> rounded = RoundToReal(value)) {
    target = *rounded;
    return;
  }
  stopped = CalcStop{platform::kRealOverflow, std::string("formula ") + formula + ", month " +
                                                  std::to_string(IndicatorSet.Month)};
}

void ComputeMaterials(int m) {
  auto& s = IndicatorSet;
  // Raw materials of 1000 become 1025 gross; a waste share of 0.02 would then leave 1004.5 net.
  Put(s.MaterialsGross[m], s.RawMaterials * kSupplyCostFactor, "(1.1)");
  Put(s.MaterialsNet[m], s.MaterialsGross[m] * (1 - s.WasteShare[m]), "(1.2)");
  Put(s.PurchasedCost, s.PurchasedGoods * kSupplyCostFactor, "(2.1)");
}

void ComputeWages(int m) {
  auto& s = IndicatorSet;
  Put(s.StandardBonus, s.BaseWages * kStandardBonusShare, "(4.1)");
  Put(s.WasteDeviation[m], kWasteNorm - s.WasteShare[m], "(4.2)");
  Put(s.BonusPenalty[m], s.WasteDeviation[m] * kBonusPenaltyScale, "(4.3)");
  // Waste below the norm gives a positive value and raises the bonus, waste above it cuts the
  // bonus at a steeper rate. A share of 0.05 gives a deviation of -0.014, a penalty of -0.14 and a
  // percent of -0.42, so (4.5) pays 0.58 of the standard bonus.
  if (s.BonusPenalty[m] < 0) {
    Put(s.BonusPercent[m], s.BonusPenalty[m] * kBonusCutPerPenalty, "(4.4)");
  } else if (s.BonusPenalty[m] > 0) {
    Put(s.BonusPercent[m], s.BonusPenalty[m] * kBonusRaisePerPenalty, "(4.4)");
  } else {
    Put(s.BonusPercent[m], 0, "(4.4)");
  }
  Put(s.BonusWages[m], s.StandardBonus * (s.BonusPercent[m] + 1), "(4.5)");
  Put(s.WageFund[m], s.BaseWages + s.BonusWages[m], "(4.6)");
  Put(s.SocialCharges[m], s.WageFund[m] * kSocialChargesRate, "(5.1)");
}

// The weighted sum of the year's equipment changes in the working value, the running sum rounded
// after each term. No month changes it: the first month works it out, the others store it again.
void SumAssetChange(std::optional<Real>& year_sum) {
  auto& s = IndicatorSet;
  if (year_sum) {
    Put(s.AssetChange, *year_sum, "(7.1)");
  } else {
    Put(s.AssetChange, 0, "(7.1)");
    for (s.InnerIndex = 1; s.InnerIndex <= 12; ++s.InnerIndex) {
      const int k = s.InnerIndex;
      Put(s.AssetChange,
          (s.AssetChange + (s.EquipmentIn[k] * CommissionWeight(k)) / 12) -
              (s.EquipmentOut[k] * RetirementWeight(k)) / 12,
          "(7.1)");
    }
    year_sum = s.AssetChange;
  }
  s.InnerIndex = 12;  // the counter stops on the last month it ran
}

void ComputeDepreciation(int m, std::optional<Real>& year_sum) {
  auto& s = IndicatorSet;
  SumAssetChange(year_sum);
  Put(s.AvgFixedAssets, s.FixedAssetsStart + s.AssetChange, "(7.1)");
  Put(s.DepreciationYear, s.AvgFixedAssets * kDepreciationRate, "(7.2)");
  Put(s.DepreciationMonth[m], s.DepreciationYear / 12, "(7.3)");
}

void ComputeCosts(int m) {
  auto& s = IndicatorSet;
  Put(s.ShopOverhead[m], s.WageFund[m] * s.ShopOverheadRate, "(8.1)");
  Put(s.ShopCost[m],
      s.MaterialsNet[m] + s.PurchasedCost + s.BaseWages + s.BonusWages[m] + s.SocialCharges[m] +
          s.PrepCosts + s.DepreciationMonth[m] + s.ShopOverhead[m],
      "(I)");
  Put(s.GeneralOverheadBase[m], s.ShopCost[m] * kGeneralOverheadRate, "(9.1)");
  // Up to the norm the actual waste is charged. Above it the norm's amount is scaled up by the
  // excess: gross materials of 102.5 at a share of 0.05 give 3.69 x 1.14, about 4.207.
  if (s.WasteShare[m] <= kWasteNorm) {
    Put(s.GeneralOverheadWaste[m], s.MaterialsGross[m] * s.WasteShare[m], "(9.3)");
  } else {
    Put(s.GeneralOverheadWaste[m],
        (s.MaterialsGross[m] * kWasteNorm) *
            ((s.WasteShare[m] - kWasteNorm) * kWasteOverheadExcessScale + 1),
        "(9.4)");
  }
  Put(s.GeneralOverhead[m], s.GeneralOverheadBase[m] + s.GeneralOverheadWaste[m], "(9.5)");
  Put(s.DefectLosses[m],
      s.MaterialsNet[m] * kDefectMaterialsShare + s.PurchasedCost * kDefectPurchasedShare,
      "DefectLosses");
  Put(s.ProductionCost[m], s.ShopCost[m] + s.GeneralOverhead[m] + s.DefectLosses[m], "(II)");
  Put(s.NonProductionCost[m], s.ProductionCost[m] * kNonProductionRate, "(11.1)");
}

void ComputeCredit(int m) {
  auto& s = IndicatorSet;
  Put(s.CreditAmount[m],
      s.MaterialsNet[m] * kCreditMaterialsShare + s.PurchasedCost * kCreditPurchasedShare +
          s.PrepCosts,
      "(12.1)");
  // The first sum has already been rounded to a Real; merging the two stores could change the last
  // bits.
  Put(s.CreditAmount[m],
      s.CreditAmount[m] + s.EquipmentIn[m] + s.EquipmentOut[m] * kCreditRetiredShare, "(12.1)");
  Put(s.CreditInterest[m], s.CreditAmount[m] * kCreditInterestRate, "(12.2)");
  Put(s.FullCost[m], s.ProductionCost[m] + s.NonProductionCost[m] + s.CreditInterest[m], "(III)");
  Put(s.Vat[m], s.FullCost[m] * kVatRate, "(13.1)");
}

// Profit is worked backwards from need: FundI is what the month must finance, and net profit is
// the amount of which it forms kFundIPercent percent. A FundI of 10 gives a net profit of about
// 16.667.
void ComputeProfit(int m) {
  auto& s = IndicatorSet;
  Put(s.FundI[m], s.PrepCosts, "(14.1)");
  Put(s.FundI[m], s.FundI[m] + s.EquipmentIn[m] + s.EquipmentOut[m] * kRetiredEquipmentShare,
      "(14.1)");
  // FundI x 100 is exact (a Real has 40 bits), so this rounds once, to the bits of FundI x 10 / 6.
  Put(s.NetProfit[m], (s.FundI[m] * 100) / kFundIPercent, "(14.2)");
  Put(s.FundR[m], s.NetProfit[m] * kFundRShare, "(14.3)");
  Put(s.FundD[m], s.NetProfit[m] * kFundDShare, "(14.4)");
  Put(s.OtherPayouts[m], s.NetProfit[m] * kOtherPayoutsShare, "(14.5)");
  Put(s.GrossProfit[m], s.NetProfit[m] * kGrossProfitFactor, "(IV)");
  Put(s.Revenue[m], s.FullCost[m] + s.Vat[m] + s.GrossProfit[m], "(V)");
}

void ComputeProfitability(int m) {
  auto& s = IndicatorSet;
  // AssetChange is reused here for another quantity, which is harmless only after
  // ComputeDepreciation has taken its sum into AvgFixedAssets.
  Put(s.AssetChange, s.EquipmentIn[m] + s.EquipmentOut[m] * kRetiredEquipmentShare, "(VI)");
  const Extended divisor = s.AssetChange + s.FixedAssetsStart + s.MaterialsNet[m] +
                           s.PurchasedCost + s.GeneralOverhead[m] +
                           s.ProductionCost[m] * kProfitabilityProductionShare;
  // A zero divisor (every figure 0, or terms that cancel) has no quotient: the month shows 0.
  Put(s.Profitability[m], divisor == 0 ? Extended(0) : s.GrossProfit[m] / divisor, "(VI)");
}

}  // namespace

// Without the special cases December's additions and January's retirements would have weight 0 and
// vanish from the average.
Extended CommissionWeight(int k) { return k == 12 ? 1 : 12 - k; }
Extended RetirementWeight(int k) { return k == 1 ? 1 : k - 1; }

std::optional<CalcStop> TryComputeIndicators() {
  stopped.reset();
  std::optional<Real> year_sum;
  for (IndicatorSet.Month = 1; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    ComputeMaterials(m);
    ComputeWages(m);
    ComputeDepreciation(m, year_sum);
    ComputeCosts(m);
    ComputeCredit(m);
    ComputeProfit(m);
    ComputeProfitability(m);
    if (stopped) return stopped;  // Month stays on the month that stopped
  }
  IndicatorSet.Month = 12;  // the counter stops on the last month it ran
  return std::nullopt;
}

void ComputeIndicators() {
  if (const std::optional<CalcStop> stop = TryComputeIndicators())
    platform::ErrorStop(stop->code, stop->place);
}

}  // namespace calc
