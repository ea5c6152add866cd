// The indicator set: every source figure, every derived quantity, the shared counters, the page
// width and the month names. There is one, IndicatorSet, alive for the whole run; all zero at
// start.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/real.h"

namespace calc {

// Twelve Reals indexed by month, 1 (January) to 12 (December).
class MonthlySeries {
 public:
  Real& operator[](int month) { return values_[static_cast<std::size_t>(month - 1)]; }
  const Real& operator[](int month) const { return values_[static_cast<std::size_t>(month - 1)]; }

 private:
  std::array<Real, 12> values_{};
};

struct Indicators {
  // Source figures, in the order they are typed in.
  Real RawMaterials;
  MonthlySeries WasteShare;
  Real PurchasedGoods;
  Real BaseWages;
  Real PrepCosts;
  Real FixedAssetsStart;
  MonthlySeries EquipmentIn;
  MonthlySeries EquipmentOut;
  Real ShopOverheadRate;

  // Derived quantities, in the order they are computed.
  MonthlySeries MaterialsGross;
  MonthlySeries MaterialsNet;
  Real PurchasedCost;
  Real StandardBonus;
  MonthlySeries WasteDeviation;
  MonthlySeries BonusPenalty;
  MonthlySeries BonusPercent;
  MonthlySeries BonusWages;
  MonthlySeries WageFund;
  MonthlySeries SocialCharges;
  Real AssetChange;
  Real AvgFixedAssets;
  Real DepreciationYear;
  MonthlySeries DepreciationMonth;
  MonthlySeries ShopOverhead;
  MonthlySeries ShopCost;
  MonthlySeries GeneralOverheadBase;
  MonthlySeries GeneralOverheadWaste;
  MonthlySeries GeneralOverhead;
  MonthlySeries DefectLosses;
  MonthlySeries ProductionCost;
  MonthlySeries NonProductionCost;
  MonthlySeries CreditAmount;
  MonthlySeries CreditInterest;
  MonthlySeries FullCost;
  MonthlySeries Vat;
  MonthlySeries FundI;
  MonthlySeries NetProfit;
  MonthlySeries FundR;
  MonthlySeries FundD;
  MonthlySeries OtherPayouts;
  MonthlySeries GrossProfit;
  MonthlySeries Revenue;
  MonthlySeries Profitability;

  // Shared working counters: each operation that uses one sets it before reading it.
  std::uint8_t Month = 0;
  std::uint8_t InnerIndex = 0;
  std::uint8_t PageWidth = 0;

  // Month names in cp866, lower-case nominative, indexed 1 to 12 (element 0 is unused).
  std::array<std::string_view, 13> MonthNames;
};

extern Indicators IndicatorSet;

// The month names as IndicatorSet holds them at start.
const std::array<std::string_view, 13>& InitialMonthNames();

}  // namespace calc
