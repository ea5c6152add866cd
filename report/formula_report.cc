#include "report/formula_report.h"

#include <string>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "platform/text/codepage.h"
#include "platform/process/error_stop.h"
#include "platform/files/files.h"
#include "report/number_text.h"

namespace report {
namespace {

using calc::IndicatorSet;
using calc::operator""_x;

// Number text of the report: three decimals (two for the profitability), no leading spaces.
std::string N(calc::Extended value) { return NumberText(value, 1, 3); }
std::string N2(calc::Extended value) { return NumberText(value, 1, 2); }
std::string I(std::int32_t value) { return IntegerText(value, 0); }

const std::string kTab = "\t";

// Builds one report line from its items and writes it with its line end.
class Line {
 public:
  explicit Line(platform::File& file) : file_(file) {}
  Line& operator<<(std::string_view item) {
    text_.append(item);
    return *this;
  }
  ~Line() { platform::WriteTextLine(file_, text_); }

 private:
  platform::File& file_;
  std::string text_;
};

void StoreWorkingValue(calc::Extended value) {
  calc::StoreReal(IndicatorSet.AssetChange, value, "the report's working value");
}

// The weighted sums of line 14, the running sum rounded to a Real after each addition.
void SumEquipment(const calc::MonthlySeries& series, bool commissioned) {
  auto& s = IndicatorSet;
  StoreWorkingValue(0);
  for (s.InnerIndex = 1; s.InnerIndex <= 12; ++s.InnerIndex) {
    const int k = s.InnerIndex;
    const calc::Extended weight =
        commissioned ? calc::CommissionWeight(k) : calc::RetirementWeight(k);
    StoreWorkingValue(s.AssetChange + (series[k] * weight) / 12);
  }
}

int BonusMultiplier(int m) {
  const calc::Extended penalty = IndicatorSet.BonusPenalty[m];
  return penalty > 0 ? 2 : penalty < 0 ? 3 : 0;
}

void WriteMaterialsAndWages(platform::File& f, int m) {
  const auto& s = IndicatorSet;
  Line(f) << "Расчет за "_cp866 << s.MonthNames[static_cast<std::size_t>(m)] << ".";
  Line(f) << "Сс.м`="_cp866 << N(s.RawMaterials) << "*(1+" << N(0.025_x)
          << ")=" << N(s.MaterialsGross[m]) << kTab << "(1.1)";
  Line(f) << "Сс.м="_cp866 << N(s.MaterialsGross[m]) << "*(1-" << N(s.WasteShare[m])
          << ")=" << N(s.MaterialsNet[m]) << kTab << "(1.2)";
  Line(f) << "Спок="_cp866 << N(s.PurchasedGoods) << "*(1+" << N(0.025_x)
          << ")=" << N(s.PurchasedCost) << kTab << "(2.1)";
  Line(f) << "Зпосн="_cp866 << N(s.BaseWages);
  Line(f) << "Пр.н.="_cp866 << N(s.BaseWages) << "*" << N(0.25_x) << "=" << N(s.StandardBonus)
          << kTab << "(4.1)";
  Line(f) << "+-%=|" << N(3.6_x) << "-" << N(s.WasteShare[m] * 100)
          << "|=" << N(calc::Abs(s.WasteDeviation[m] * 100)) << "%" << kTab << "(4.2)";
  Line(f) << "П/П="_cp866 << N(calc::Abs(s.WasteDeviation[m] * 100)) << "*" << I(10) << "="
          << N(calc::Abs(s.BonusPenalty[m] * 100)) << kTab << "(4.3)";
  Line(f) << "%пр="_cp866 << N(calc::Abs(s.BonusPenalty[m])) << "*" << I(BonusMultiplier(m)) << "="
          << N(calc::Abs(s.BonusPercent[m] * 100)) << "%" << kTab << "(4.4)";
  Line(f) << "ЗПпр="_cp866 << N(s.StandardBonus) << "*(1+" << N(s.BonusPercent[m])
          << ")=" << N(s.BonusWages[m]) << kTab << "(4.5)";
  Line(f) << "ФЗП="_cp866 << N(s.BaseWages) << "+" << N(s.BonusWages[m]) << "=" << N(s.WageFund[m])
          << kTab << "(4.6)";
  Line(f) << "Осс="_cp866 << N(s.WageFund[m]) << "*35,6%=" << N(s.SocialCharges[m]) << kTab
          << "(5.1)";
  Line(f) << "Рп.о.пр="_cp866 << N(s.PrepCosts);
}

void WriteAssetsAndCosts(platform::File& f, int m) {
  const auto& s = IndicatorSet;
  {
    // The line is written up to its "-" before the second sum takes the working value.
    Line line(f);
    SumEquipment(s.EquipmentIn, true);
    line << "Фср.год="_cp866 << N(s.FixedAssetsStart) << "+" << N(s.AssetChange) << "-";
    SumEquipment(s.EquipmentOut, false);
    line << N(s.AssetChange) << "=" << N(s.AvgFixedAssets) << kTab << "(7.1)";
  }
  Line(f) << "Ао.год="_cp866 << N(s.AvgFixedAssets) << "*" << N(0.12_x) << "="
          << N(s.DepreciationYear) << kTab << "(7.2)";
  Line(f) << "Ао.мес="_cp866 << N(s.DepreciationYear) << "/12=" << N(s.DepreciationMonth[m]) << kTab
          << "(7.3)";
  Line(f) << "Рцех="_cp866 << N(s.WageFund[m]) << "*" << N(s.ShopOverheadRate) << "="
          << N(s.ShopOverhead[m]) << kTab << "(8.1)";
  Line(f) << "Сцех="_cp866 << N(s.MaterialsNet[m]) << "+" << N(s.PurchasedCost) << "+"
          << N(s.BaseWages) << "+" << N(s.BonusWages[m]) << "+" << N(s.SocialCharges[m]) << "+"
          << N(s.PrepCosts) << "+" << N(s.DepreciationMonth[m]) << "+" << N(s.ShopOverhead[m])
          << "=" << N(s.ShopCost[m]) << kTab << "(I)";
  Line(f) << "Ро.пр`="_cp866 << N(s.ShopCost[m]) << "*" << N(0.6_x) << "="
          << N(s.GeneralOverheadBase[m]) << kTab << "(9.1)";
  // The printed factor is MaterialsNet, although the calculation multiplies MaterialsGross.
  if (s.WasteShare[m] > 0.036_x) {
    Line(f) << "Ро.пр``="_cp866 << N(s.MaterialsNet[m]) << "*0,036*(1+(" << N(s.WasteShare[m])
            << "-0,036)*10)=" << N(s.GeneralOverheadWaste[m]) << kTab << "(9.4)";
  } else {
    Line(f) << "Ро.пр``="_cp866 << N(s.MaterialsNet[m]) << "*" << N(s.WasteShare[m]) << "="
            << N(s.GeneralOverheadWaste[m]) << kTab << "(9.3)";
  }
  Line(f) << "Ро.пр="_cp866 << N(s.GeneralOverheadBase[m]) << "+" << N(s.GeneralOverheadWaste[m])
          << "=" << N(s.GeneralOverhead[m]) << kTab << "(9.5)";
  Line(f) << "Рбр="_cp866 << N(s.DefectLosses[m]);
  Line(f) << "Рвн.пр="_cp866 << N(s.ProductionCost[m]) << "*" << N(0.2_x) << "="
          << N(s.NonProductionCost[m]) << kTab << "(11.1)";
  Line(f) << "Спр="_cp866 << N(s.ShopCost[m]) << "+" << N(s.GeneralOverhead[m]) << "+"
          << N(s.DefectLosses[m]) << "=" << N(s.ProductionCost[m]) << kTab << "(II)";
}

void WriteCreditAndProfit(platform::File& f, int m) {
  const auto& s = IndicatorSet;
  StoreWorkingValue(s.EquipmentOut[m] * 0.15_x);  // the retirement test
  const bool retired = s.AssetChange != 0;
  {
    Line line(f);
    line << "Sкр="_cp866 << N(s.MaterialsNet[m] / 10) << "+" << N(s.PurchasedCost) << "*"
         << "0,06"
         << "+" << N(s.PrepCosts) << "+" << N(s.EquipmentIn[m]);
    if (retired)
      line << "+" << N(s.EquipmentOut[m]) << "*"
           << "0,15";
    line << "=" << N(s.CreditAmount[m]) << kTab << "(12.1)";
  }
  Line(f) << "|=" << N(s.CreditAmount[m]) << "*22%=" << N(s.CreditInterest[m]) << kTab << "(12.2)";
  Line(f) << "Спол="_cp866 << N(s.ProductionCost[m]) << "+" << N(s.NonProductionCost[m]) << "+"
          << N(s.CreditInterest[m]) << "=" << N(s.FullCost[m]) << kTab << "(III)";
  Line(f) << "НДС="_cp866 << N(s.FullCost[m]) << "*20%=" << N(s.Vat[m]) << kTab << "(13.1)";
  {
    // Prints "0,02" as the factor, although the calculation takes 0.2.
    Line line(f);
    line << "Фи="_cp866 << N(s.EquipmentIn[m]);
    if (retired)
      line << "+" << N(s.EquipmentOut[m]) << "*"
           << "0,02";
    line << "+" << N(s.PrepCosts) << "=" << N(s.FundI[m]) << kTab << "(14.1)";
  }
  Line(f) << "Чпр="_cp866 << N(s.FundI[m]) << "*100/60=" << N(s.NetProfit[m]) << kTab << "(14.2)";
  Line(f) << "Фр="_cp866 << N(s.NetProfit[m]) << "*0,3=" << N(s.FundR[m]) << kTab << "(14.3)";
  Line(f) << "Фд="_cp866 << N(s.NetProfit[m]) << "*0,08=" << N(s.FundD[m]) << kTab << "(14.4)";
  Line(f) << "Пр.вып="_cp866 << N(s.NetProfit[m]) << "*0,02=" << N(s.OtherPayouts[m]) << kTab
          << "(14.5)";
  Line(f) << "Пв="_cp866 << N(s.NetProfit[m]) << "*1,315=" << N(s.GrossProfit[m]) << kTab << "(IV)";
  Line(f) << "Вр="_cp866 << N(s.FullCost[m]) << "+" << N(s.Vat[m]) << "+" << N(s.GrossProfit[m])
          << "=" << N(s.Revenue[m]) << kTab << "(V)";
  // The divisor is printed with EquipmentOut x 0.02 and PrepCosts, where the calculation took
  // EquipmentOut x 0.2 and GeneralOverhead; the result is the stored value.
  Line(f) << "Rпроиз="_cp866 << N(s.GrossProfit[m]) << "/(" << N(s.FixedAssetsStart) << "+"
          << N(s.EquipmentIn[m]) << "+" << N(s.EquipmentOut[m] * 0.02_x) << "+"
          << N(s.MaterialsNet[m]) << "+" << N(s.PurchasedCost) << "+" << N(s.PrepCosts) << "+"
          << N(s.ProductionCost[m] * 0.06_x) << ")=" << N2(s.Profitability[m] * 100) << "%" << kTab
          << "(VI)";
}

}  // namespace

platform::File ReportFile;

void WriteFormulaReport() {
  platform::File& report = ReportFile;
  platform::CreateScratch(report, kReportName);
  platform::WriteTextLine(report, "Расчет ведется в тысячах рублей."_cp866);
  for (IndicatorSet.Month = 1; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    WriteMaterialsAndWages(report, m);
    WriteAssetsAndCosts(report, m);
    WriteCreditAndProfit(report, m);
  }
  IndicatorSet.Month = 12;
  platform::RewindForReading(report);
}

}  // namespace report
