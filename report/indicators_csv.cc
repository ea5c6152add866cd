#include "report/indicators_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A name as the report holds it (cp866) and as the file writes it (UTF-8, the source's own
// bytes), both made when the program is built rather than converted on every run.
struct Texts {
  std::string_view cp866;
  std::string_view utf8;
};
template <platform::Utf8Literal L>
constexpr Texts operator""_texts() {
  return {operator""_cp866<L>(), std::string_view(L.bytes, sizeof L.bytes - 1)};
}

using Field = std::variant<calc::Real calc::Indicators::*, calc::MonthlySeries calc::Indicators::*>;
struct Row {
  Texts name;
  Texts label;
  Field field;
};

constexpr Row kRows[] = {
    {"Сырье и материалы"_texts, ""_texts, &calc::Indicators::RawMaterials},
    {"Доля возвратных отходов"_texts, ""_texts, &calc::Indicators::WasteShare},
    {"Покупные изделия"_texts, ""_texts, &calc::Indicators::PurchasedGoods},
    {"Заработная плата основных рабочих"_texts, "Зпосн"_texts, &calc::Indicators::BaseWages},
    {"Расходы на подготовку и освоение производства"_texts, "Рп.о.пр"_texts,
     &calc::Indicators::PrepCosts},
    {"Стоимость ОПФ на начало года"_texts, ""_texts, &calc::Indicators::FixedAssetsStart},
    {"Ввод оборудования"_texts, ""_texts, &calc::Indicators::EquipmentIn},
    {"Вывод оборудования"_texts, ""_texts, &calc::Indicators::EquipmentOut},
    {"Доля цеховых расходов"_texts, ""_texts, &calc::Indicators::ShopOverheadRate},
    {"Материалы с наценкой"_texts, "Сс.м`"_texts, &calc::Indicators::MaterialsGross},
    {"Материалы за вычетом отходов"_texts, "Сс.м"_texts, &calc::Indicators::MaterialsNet},
    {"Покупные изделия с наценкой"_texts, "Спок"_texts, &calc::Indicators::PurchasedCost},
    {"Премия по норме"_texts, "Пр.н."_texts, &calc::Indicators::StandardBonus},
    {"Отклонение отходов от нормы"_texts, "+-%"_texts, &calc::Indicators::WasteDeviation},
    {"Премия или штраф"_texts, "П/П"_texts, &calc::Indicators::BonusPenalty},
    {"Изменение премии"_texts, "%пр"_texts, &calc::Indicators::BonusPercent},
    {"Премия"_texts, "ЗПпр"_texts, &calc::Indicators::BonusWages},
    {"Фонд заработной платы"_texts, "ФЗП"_texts, &calc::Indicators::WageFund},
    {"Отчисления на социальное страхование"_texts, "Осс"_texts, &calc::Indicators::SocialCharges},
    {"Среднегодовая стоимость ОПФ"_texts, "Фср.год"_texts, &calc::Indicators::AvgFixedAssets},
    {"Амортизация за год"_texts, "Ао.год"_texts, &calc::Indicators::DepreciationYear},
    {"Амортизация за месяц"_texts, "Ао.мес"_texts, &calc::Indicators::DepreciationMonth},
    {"Цеховые расходы"_texts, "Рцех"_texts, &calc::Indicators::ShopOverhead},
    {"Цеховая себестоимость"_texts, "Сцех"_texts, &calc::Indicators::ShopCost},
    {"Общепроизводственные расходы, основная часть"_texts, "Ро.пр`"_texts,
     &calc::Indicators::GeneralOverheadBase},
    {"Общепроизводственные расходы от отходов"_texts, "Ро.пр``"_texts,
     &calc::Indicators::GeneralOverheadWaste},
    {"Общепроизводственные расходы"_texts, "Ро.пр"_texts, &calc::Indicators::GeneralOverhead},
    {"Потери от брака"_texts, "Рбр"_texts, &calc::Indicators::DefectLosses},
    {"Производственная себестоимость"_texts, "Спр"_texts, &calc::Indicators::ProductionCost},
    {"Внепроизводственные расходы"_texts, "Рвн.пр"_texts, &calc::Indicators::NonProductionCost},
    {"Сумма кредита"_texts, "Sкр"_texts, &calc::Indicators::CreditAmount},
    {"Проценты по кредиту"_texts, ""_texts, &calc::Indicators::CreditInterest},
    {"Полная себестоимость"_texts, "Спол"_texts, &calc::Indicators::FullCost},
    {"НДС"_texts, "НДС"_texts, &calc::Indicators::Vat},
    {"Фонд накопления"_texts, "Фи"_texts, &calc::Indicators::FundI},
    {"Чистая прибыль"_texts, "Чпр"_texts, &calc::Indicators::NetProfit},
    {"Фонд развития"_texts, "Фр"_texts, &calc::Indicators::FundR},
    {"Фонд дивидендов"_texts, "Фд"_texts, &calc::Indicators::FundD},
    {"Прочие выплаты"_texts, "Пр.вып"_texts, &calc::Indicators::OtherPayouts},
    {"Валовая прибыль"_texts, "Пв"_texts, &calc::Indicators::GrossProfit},
    {"Выручка от реализации"_texts, "Вр"_texts, &calc::Indicators::Revenue},
    {"Рентабельность производства"_texts, "Rпроиз"_texts, &calc::Indicators::Profitability},
};

// The row's quantity in the set s.
decltype(IndicatorRow::value) ValueOf(const Row& row, const calc::Indicators& s) {
  if (const auto* single = std::get_if<calc::Real calc::Indicators::*>(&row.field))
    return &(s.**single);
  return &(s.*std::get<calc::MonthlySeries calc::Indicators::*>(row.field));
}

}  // namespace

std::vector<IndicatorRow> IndicatorRows(const calc::Indicators& s) {
  std::vector<IndicatorRow> rows;
  rows.reserve(std::size(kRows));
  for (const Row& row : kRows) rows.push_back({row.name.cp866, row.label.cp866, ValueOf(row, s)});
  return rows;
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

// The longest number the file writes: a sign, 14 digits, a comma and an exponent of "E-" and the
// four digits an Extended's reaches (the fixed forms are shorter: at most 15 whole digits, or
// "0," and four zeros before the digits).
constexpr std::size_t kLongestCsvNumber = 1 + kDigits + 1 + 2 + 4;
// A row's twelve values, each after a ";".
constexpr std::size_t kMonthsRoom = 12 * (1 + kLongestCsvNumber);

char* Copy(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The digits of a decimal form with the separator given, trailing zeros dropped, written at out;
// the end returned.
char* WriteDecimalForm(char* out, bool negative, const calc::DecimalDigits& d, int count,
                       char point) {
  if (negative) *out++ = '-';
  auto n = static_cast<std::size_t>(count);
  while (n > 1 && d.digit[n - 1] == '0') --n;
  if (d.exponent < -5 || d.exponent >= 15) {
    *out++ = d.digit[0];
    if (n > 1) {
      *out++ = point;
      out = Copy(out, std::string_view(d.digit + 1, n - 1));
    }
    *out++ = 'E';
    *out++ = d.exponent < 0 ? '-' : '+';
    return std::to_chars(out, out + 4, std::abs(d.exponent)).ptr;
  }
  if (d.exponent < 0) {
    *out++ = '0';
    *out++ = point;
    out = std::fill_n(out, -d.exponent - 1, '0');
    return Copy(out, std::string_view(d.digit, n));
  }
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  if (n <= whole) return std::fill_n(Copy(out, std::string_view(d.digit, n)), whole - n, '0');
  out = Copy(out, std::string_view(d.digit, whole));
  *out++ = point;
  return Copy(out, std::string_view(d.digit + whole, n - whole));
}

// Whether count digits d of a value read back as the Real real (the value rounded). When the
// value is that Real, told by where the decimal lies against the magnitudes that round to it:
// from halfway to the Real below (a quarter of its unit below a power of two, nothing below the
// smallest Real), up to halfway to the one above. Otherwise by reading the decimal back.
bool ReadsBack(calc::Extended value, const std::optional<calc::Real>& real,
               const calc::DecimalDigits& d, int count) {
  if (!real) return false;
  if (!SameBits(*real, value)) {
    char text[kLongestCsvNumber];
    const char* end = WriteDecimalForm(text, value < 0, d, count, '.');
    const std::optional<calc::Real> back =
        calc::RoundToReal(calc::ParseDecimal(std::string_view(text, end - text)));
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

// The digits of a nonzero value as the file writes them, written at out (room for
// kLongestCsvNumber); the end returned. real is the value when it is a Real, nothing when no Real
// holds it.
char* WriteCsvDigits(char* out, calc::Extended value, const std::optional<calc::Real>& real) {
  const calc::Extended magnitude = calc::Abs(value);
  // The fewest digits that read back as the same Real. A Real's ulp is far below half a unit of
  // its 12th digit, so when 12 digits do, the 12-digit form with its zeros dropped is the shortest.
  // A Real's rounding interval reaches half its unit either side, but below a power of two; a
  // decimal surely inside it or surely beyond it by a unit of the last bit is told by its distance,
  // one between by the interval's ends.
  const bool by_distance = real && value.significand() != kLeadingBit;
  for (int count = 12; count < kDigits; ++count) {
    const calc::NearDigits near = calc::SignificantDigitsNear(magnitude, count, kHalfRealUnit);
    const bool reads_back = by_distance && near.nearness != calc::Nearness::kUntold
                                ? near.nearness == calc::Nearness::kWithin
                                : ReadsBack(value, real, near.digits, count);
    if (reads_back) return WriteDecimalForm(out, value < 0, near.digits, count, ',');
  }
  return WriteDecimalForm(out, value < 0, calc::SignificantDigits(magnitude, kDigits), kDigits,
                          ',');
}

// A Real as the file writes it (a quantity of the set is one, and needs no rounding to one).
char* WriteCsvNumber(char* out, calc::Real real) {
  if (real == 0) {
    *out = '0';
    return out + 1;
  }
  return WriteCsvDigits(out, real, real);
}

// Any value as the file writes it.
char* WriteCsvNumber(char* out, calc::Extended value) {
  if (value == 0) {
    *out = '0';
    return out + 1;
  }
  const std::optional<calc::Real> real = calc::RoundToReal(value);
  // A value between two Reals (a sum of months) is written as the Real it rounds to: the digits of
  // the value itself, near halfway, could read back as its neighbour.
  if (real && !SameBits(*real, value)) return WriteCsvNumber(out, *real);
  return WriteCsvDigits(out, value, real);
}

// The twelve values of a row, each after a ";", written at out (room for kMonthsRoom); the end
// returned.
char* WriteCsvMonths(char* out, const calc::MonthlySeries& series) {
  const char* last = out;  // the month before's text
  std::size_t length = 0;
  for (int m = 1; m <= 12; ++m) {
    *out++ = ';';
    if (m > 1 && calc::SameBits(series[m], series[m - 1])) {
      out = Copy(out, std::string_view(last, length));
    } else {
      last = out;
      out = WriteCsvNumber(out, series[m]);
      length = static_cast<std::size_t>(out - last);
    }
  }
  return out;
}

}  // namespace

std::string CsvNumber(calc::Extended value) {
  char text[kLongestCsvNumber];
  return std::string(text, WriteCsvNumber(text, value));
}

void AppendCsvMonths(std::string& line, const calc::MonthlySeries& series) {
  char text[kMonthsRoom];
  line.append(text, WriteCsvMonths(text, series));
}

void WriteIndicatorsCsv(std::string_view path) {
  store::File file;
  store::CreateOutput(file, path);
  std::string heading(platform::kUtf8ByteOrderMark);
  heading += "Показатель;Обозначение"_texts.utf8;
  for (int m = 1; m <= 12; ++m)
    (heading += ';') += platform::Cp866ToUtf8(IndicatorSet.MonthNames[static_cast<std::size_t>(m)]);
  store::WriteTextLine(file, heading);
  // One storage for every row, with room for the longest: its name and label, its twelve values
  // and the line end.
  constexpr std::size_t kLongestTexts = [] {
    std::size_t longest = 0;
    for (const Row& row : kRows)
      longest = std::max(longest, row.name.utf8.size() + 1 + row.label.utf8.size());
    return longest;
  }();
  char line[kLongestTexts + kMonthsRoom + store::kLineEnd.size()];
  for (const Row& row : kRows) {
    char* end = Copy(line, row.name.utf8);
    *end++ = ';';
    end = Copy(end, row.label.utf8);
    end = WriteCsvMonths(end, Months({{}, {}, ValueOf(row, IndicatorSet)}));
    end = Copy(end, store::kLineEnd);
    store::WriteBytes(file, std::string_view(line, static_cast<std::size_t>(end - line)));
  }
  store::CloseFile(file);
}

}  // namespace report
