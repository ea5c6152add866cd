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

// The page width, in columns, for Internet Explorer (the browser answer "i") and for any other
// browser.
inline constexpr std::uint8_t kWidePageWidth = 95;
inline constexpr std::uint8_t kNarrowPageWidth = 75;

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
  std::uint8_t PageWidth = 0;  // kWidePageWidth or kNarrowPageWidth, from the browser answer

  // Month names in cp866, lower-case nominative, indexed 1 to 12 (element 0 is unused).
  std::array<std::string_view, 13> MonthNames;
};

// The counters Month and InnerIndex carry nothing from one operation to the next, but what an
// operation writes depends on them while it runs:
// - Month is the month of every month loop. In the dialogue: which month's figure is stored, and
//   its prompt, its name in figures.txt and its error line. In the calculation: every monthly
//   quantity (so the page, the pictures and indicators.csv) and the month its error line names.
//   In the report: each month's lines, and so the page. In the charts: the points and the month
//   names of the pictures.
// - InnerIndex runs over the equipment months within one month: the calculation's AssetChange
//   (so the average fixed assets, the depreciation and everything computed from them, in every
//   output) and the weighted sums the report prints in its line (7.1).
extern Indicators IndicatorSet;

// The month names as IndicatorSet holds them at start.
const std::array<std::string_view, 13>& InitialMonthNames();

}  // namespace calc
