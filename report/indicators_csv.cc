#include "report/indicators_csv.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

#include "calc/indicator_set.h"
#include "calc/real.h"
#include "platform/text/codepage.h"
#include "report/formula_report.h"
#include "store/files.h"

namespace report {
namespace {

using calc::IndicatorSet;
using calc::MonthlySeries;
using calc::Real;

constexpr int kDigits = 14;  // a 40-bit significand needs 13.04 decimal digits and one more
constexpr std::size_t kRowRoom = 1024;

}  // namespace

std::vector<IndicatorRow> IndicatorRows(const calc::Indicators& s) {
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

MonthlySeries Months(const IndicatorRow& row) {
  if (const auto* series = std::get_if<const MonthlySeries*>(&row.value)) return **series;
  MonthlySeries months;
  for (int m = 1; m <= 12; ++m) months[m] = *std::get<const Real*>(row.value);
  return months;
}

namespace {

// The Real's format as the Extended holds it: 40 significant bits, the first dropped one of the
// 64 deciding, nothing below 2^-128.
constexpr std::uint64_t kHalfRealUnit = std::uint64_t{1} << (64 - 40 - 1);
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
constexpr int kSmallestRealExponent = calc::Extended::kBias - 128;

// The digits of a decimal form with the separator given, trailing zeros dropped, added to text.
void AppendDecimalForm(std::string& text, bool negative, const calc::DecimalDigits& d, int count,
                       char point) {
  if (negative) text += '-';
  auto n = static_cast<std::size_t>(count);
  while (n > 1 && d.digit[n - 1] == '0') --n;
  if (d.exponent < -5 || d.exponent >= 15) {
    text += d.digit[0];
    if (n > 1) (text += point).append(d.digit + 1, n - 1);
    char exponent[8];
    const auto written = std::to_chars(exponent, exponent + sizeof exponent, std::abs(d.exponent));
    (text += d.exponent < 0 ? "E-" : "E+").append(exponent, written.ptr);
    return;
  }
  if (d.exponent < 0) {
    (text += '0') += point;
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0').append(d.digit, n);
    return;
  }
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  if (n <= whole) {
    text.append(d.digit, n).append(whole - n, '0');
    return;
  }
  (text.append(d.digit, whole) += point).append(d.digit + whole, n - whole);
}

// Whether count digits d of a value read back as the Real real (the value rounded). When the
// value is that Real, told by where the decimal lies against the magnitudes that round to it:
// from halfway to the Real below (a quarter of its unit below a power of two, nothing below the
// smallest Real), up to halfway to the one above. Otherwise by reading the decimal back.
bool ReadsBack(calc::Extended value, const std::optional<calc::Real>& real,
               const calc::DecimalDigits& d, int count) {
  if (!real) return false;
  if (!SameBits(*real, value)) {
    std::string text;
    AppendDecimalForm(text, value < 0, d, count, '.');
    const std::optional<calc::Real> back = calc::RoundToReal(calc::ParseDecimal(text));
    return back && SameBits(*back, *real);
  }
  const std::uint64_t sig = value.significand();
  const std::uint16_t exponent = value.exponent();
  calc::Extended low = calc::Extended::FromBits(false, exponent, sig - kHalfRealUnit);
  if (sig == kLeadingBit)
    low = exponent == kSmallestRealExponent
              ? calc::Abs(value)
              : calc::Extended::FromBits(false, static_cast<std::uint16_t>(exponent - 1),
                                         0 - kHalfRealUnit);
  const calc::Extended high = calc::Extended::FromBits(false, exponent, sig + kHalfRealUnit);
  std::uint64_t digits = 0;
  for (int i = 0; i < count; ++i)
    digits = digits * 10 + static_cast<std::uint64_t>(d.digit[i] - '0');
  const int unit = d.exponent - (count - 1);
  return calc::ReadsAsAtLeast(digits, unit, low) && !calc::ReadsAsAtLeast(digits, unit, high);
}

// The value as the file writes it, added to text.
void AppendCsvNumber(std::string& text, calc::Extended value) {
  if (value == 0) {
    text += '0';
    return;
  }
  const std::optional<calc::Real> real = calc::RoundToReal(value);
  // A value between two Reals (a sum of months) is written as the Real it rounds to: the digits of
  // the value itself, near halfway, could read back as its neighbour.
  if (real && !SameBits(*real, value)) return AppendCsvNumber(text, *real);
  const calc::Extended magnitude = calc::Abs(value);
  // The fewest digits that read back as the same Real. A Real's ulp is far below half a unit of
  // its 12th digit, so when 12 digits do, the 12-digit form with its zeros dropped is the shortest.
  // A Real's rounding interval reaches half its unit either side, but below a power of two; a
  // decimal surely inside it or surely beyond it by a unit of the last bit is told by its distance,
  // one between by the interval's ends.
  const bool by_distance = real && SameBits(*real, value) && value.significand() != kLeadingBit;
  for (int count = 12; count < kDigits; ++count) {
    const calc::NearDigits near = calc::SignificantDigitsNear(magnitude, count, kHalfRealUnit);
    const bool reads_back = by_distance && near.nearness != calc::Nearness::kUntold
                                ? near.nearness == calc::Nearness::kWithin
                                : ReadsBack(value, real, near.digits, count);
    if (reads_back) return AppendDecimalForm(text, value < 0, near.digits, count, ',');
  }
  AppendDecimalForm(text, value < 0, calc::SignificantDigits(magnitude, kDigits), kDigits, ',');
}

}  // namespace

std::string CsvNumber(calc::Extended value) {
  std::string text;
  AppendCsvNumber(text, value);
  return text;
}

void AppendCsvMonths(std::string& line, const calc::MonthlySeries& series) {
  std::size_t start = 0;
  std::size_t length = 0;
  for (int m = 1; m <= 12; ++m) {
    line += ';';
    if (m > 1 && calc::SameBits(series[m], series[m - 1])) {
      line.append(line, start, length);
    } else {
      start = line.size();
      AppendCsvNumber(line, series[m]);
      length = line.size() - start;
    }
  }
}

void WriteIndicatorsCsv(std::string_view path) {
  store::File file;
  store::CreateOutput(file, path);
  std::string heading(platform::kUtf8ByteOrderMark);
  heading += platform::Cp866ToUtf8("Показатель;Обозначение"_cp866);
  for (int m = 1; m <= 12; ++m)
    (heading += ';') += platform::Cp866ToUtf8(IndicatorSet.MonthNames[static_cast<std::size_t>(m)]);
  store::WriteTextLine(file, heading);
  // One storage for every row, with room for the longest: a row's twelve values, each at most a
  // sign, 14 digits, a comma and an exponent, come after its name and label.
  std::string line;
  line.reserve(kRowRoom);
  for (const IndicatorRow& row : IndicatorRows(IndicatorSet)) {
    line.clear();
    ((line += platform::Cp866ToUtf8(row.name)) += ';') += platform::Cp866ToUtf8(row.label);
    AppendCsvMonths(line, Months(row));
    store::WriteBytes(file, line += store::kLineEnd);
  }
  store::CloseFile(file);
}

}  // namespace report
