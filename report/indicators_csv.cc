#include "report/indicators_csv.h"

#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

#include "calc/indicator_set.h"
#include "calc/real.h"
#include "platform/text/codepage.h"
#include "platform/files/files.h"

namespace report {
namespace {

using calc::IndicatorSet;
using calc::MonthlySeries;
using calc::Real;

constexpr int kDigits = 14;  // a 40-bit significand needs 13.04 decimal digits and one more

struct Row {
  std::string_view name;   // cp866
  std::string_view label;  // cp866, the report's; empty for a quantity the report names not
  std::variant<const Real*, const MonthlySeries*> value;
};

// Every quantity in the order of the indicator set, but the working value AssetChange.
std::vector<Row> Rows() {
  const auto& s = IndicatorSet;
  return {
      {"Сырье и материалы"_cp866, ""_cp866, &s.RawMaterials},
      {"Доля возвратных отходов"_cp866, ""_cp866, &s.WasteShare},
      {"Покупные изделия"_cp866, ""_cp866, &s.PurchasedGoods},
      {"Заработная плата основных рабочих"_cp866, "Зпосн"_cp866, &s.BaseWages},
      {"Расходы на подготовку и освоение производства"_cp866, "Рп.о.пр"_cp866, &s.PrepCosts},
      {"Стоимость ОПФ на начало года"_cp866, ""_cp866, &s.FixedAssetsStart},
      {"Ввод оборудования"_cp866, ""_cp866, &s.EquipmentIn},
      {"Вывод оборудования"_cp866, ""_cp866, &s.EquipmentOut},
      {"Доля цеховых расходов"_cp866, ""_cp866, &s.ShopOverheadRate},
      {"Материалы с наценкой"_cp866, "Сс.м`"_cp866, &s.MaterialsGross},
      {"Материалы за вычетом отходов"_cp866, "Сс.м"_cp866, &s.MaterialsNet},
      {"Покупные изделия с наценкой"_cp866, "Спок"_cp866, &s.PurchasedCost},
      {"Премия по норме"_cp866, "Пр.н."_cp866, &s.StandardBonus},
      {"Отклонение отходов от нормы"_cp866, "+-%"_cp866, &s.WasteDeviation},
      {"Премия или штраф"_cp866, "П/П"_cp866, &s.BonusPenalty},
      {"Изменение премии"_cp866, "%пр"_cp866, &s.BonusPercent},
      {"Премия"_cp866, "ЗПпр"_cp866, &s.BonusWages},
      {"Фонд заработной платы"_cp866, "ФЗП"_cp866, &s.WageFund},
      {"Отчисления на социальное страхование"_cp866, "Осс"_cp866, &s.SocialCharges},
      {"Среднегодовая стоимость ОПФ"_cp866, "Фср.год"_cp866, &s.AvgFixedAssets},
      {"Амортизация за год"_cp866, "Ао.год"_cp866, &s.DepreciationYear},
      {"Амортизация за месяц"_cp866, "Ао.мес"_cp866, &s.DepreciationMonth},
      {"Цеховые расходы"_cp866, "Рцех"_cp866, &s.ShopOverhead},
      {"Цеховая себестоимость"_cp866, "Сцех"_cp866, &s.ShopCost},
      {"Общепроизводственные расходы, основная часть"_cp866, "Ро.пр`"_cp866,
       &s.GeneralOverheadBase},
      {"Общепроизводственные расходы от отходов"_cp866, "Ро.пр``"_cp866, &s.GeneralOverheadWaste},
      {"Общепроизводственные расходы"_cp866, "Ро.пр"_cp866, &s.GeneralOverhead},
      {"Потери от брака"_cp866, "Рбр"_cp866, &s.DefectLosses},
      {"Производственная себестоимость"_cp866, "Спр"_cp866, &s.ProductionCost},
      {"Внепроизводственные расходы"_cp866, "Рвн.пр"_cp866, &s.NonProductionCost},
      {"Сумма кредита"_cp866, "Sкр"_cp866, &s.CreditAmount},
      {"Проценты по кредиту"_cp866, ""_cp866, &s.CreditInterest},
      {"Полная себестоимость"_cp866, "Спол"_cp866, &s.FullCost},
      {"НДС"_cp866, "НДС"_cp866, &s.Vat},
      {"Фонд накопления"_cp866, "Фи"_cp866, &s.FundI},
      {"Чистая прибыль"_cp866, "Чпр"_cp866, &s.NetProfit},
      {"Фонд развития"_cp866, "Фр"_cp866, &s.FundR},
      {"Фонд дивидендов"_cp866, "Фд"_cp866, &s.FundD},
      {"Прочие выплаты"_cp866, "Пр.вып"_cp866, &s.OtherPayouts},
      {"Валовая прибыль"_cp866, "Пв"_cp866, &s.GrossProfit},
      {"Выручка от реализации"_cp866, "Вр"_cp866, &s.Revenue},
      {"Рентабельность производства"_cp866, "Rпроиз"_cp866, &s.Profitability},
  };
}

Real ValueInMonth(const Row& row, int month) {
  if (const auto* scalar = std::get_if<const Real*>(&row.value)) return **scalar;
  return (*std::get<const MonthlySeries*>(row.value))[month];
}

}  // namespace

namespace {

// The digits of a decimal form with the separator given, trailing zeros dropped.
std::string DecimalForm(bool negative, const calc::DecimalDigits& d, int count, char point) {
  std::string text = negative ? "-" : "";
  std::string digits(d.digit, static_cast<std::size_t>(count));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (d.exponent < -5 || d.exponent >= 15) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += point + digits.substr(1);
    return text + (d.exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(d.exponent));
  }
  if (d.exponent < 0)
    return text + "0" + point + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') +
           digits;
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + point + digits.substr(whole);
}

}  // namespace

std::string CsvNumber(calc::Extended value) {
  if (value == 0) return "0";
  const calc::Extended magnitude = calc::Abs(value);
  const std::optional<calc::Real> real = calc::RoundToReal(value);
  // The fewest digits that read back as the same Real. A Real's ulp is far below half a unit of
  // its 12th digit, so when 12 digits do, the 12-digit form with its zeros dropped is the shortest.
  for (int count = 12; count < kDigits; ++count) {
    const calc::DecimalDigits d = calc::SignificantDigits(magnitude, count);
    const std::optional<calc::Real> back =
        calc::RoundToReal(calc::ParseDecimal(DecimalForm(value < 0, d, count, '.')));
    if (real && back && SameBits(*back, *real)) return DecimalForm(value < 0, d, count, ',');
  }
  return DecimalForm(value < 0, calc::SignificantDigits(magnitude, kDigits), kDigits, ',');
}

void WriteIndicatorsCsv(std::string_view path) {
  platform::File file;
  platform::CreateOutput(file, path);
  std::string heading = "\xEF\xBB\xBF" + platform::Cp866ToUtf8("Показатель;Обозначение"_cp866);
  for (int m = 1; m <= 12; ++m)
    heading += ";" + platform::Cp866ToUtf8(IndicatorSet.MonthNames[static_cast<std::size_t>(m)]);
  platform::WriteTextLine(file, heading);
  for (const Row& row : Rows()) {
    std::string line = platform::Cp866ToUtf8(row.name) + ";" + platform::Cp866ToUtf8(row.label);
    for (int m = 1; m <= 12; ++m) line += ";" + CsvNumber(ValueInMonth(row, m));
    platform::WriteTextLine(file, line);
  }
  platform::CloseFile(file);
}

}  // namespace report
