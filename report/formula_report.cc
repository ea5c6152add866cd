#include "report/formula_report.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calc/compute_indicators.h"
#include "calc/indicator_set.h"
#include "calc/rates.h"
#include "platform/text/codepage.h"
#include "report/number_text.h"
#include "store/files.h"

namespace report {
namespace {

using calc::IndicatorSet;
using calc::operator""_x;

// A number as the report writes it: three decimals (two for the profitability), no leading
// spaces; and a whole number.
struct Number {
  calc::Extended value;
  int decimals;
};
struct Whole {
  std::int32_t value;
};
Number N(calc::Extended value) { return {value, 3}; }
Number N2(calc::Extended value) { return {value, 2}; }
Whole I(std::int32_t value) { return {value}; }

constexpr std::string_view kTab = "\t";

// The lines made and not yet sent start in this room; a longer stretch makes more room.
constexpr std::size_t kStretchRoom = 4096;
// The longest text of a whole number: a sign and ten digits.
constexpr std::size_t kLongestWholeText = 11;

// The page has always shown the share of retired equipment in (14.1) and (VI) as 0.02, a tenth of
// the share the calculation takes, and keeps showing it so: a printed term, not a rate.
constexpr calc::Extended kPrintedRetiredShare = 0.02_x;

// The report as it is written: its file, the lines made since the last were sent (one storage for
// all of them, the line being made at its end, each piece copied where it goes) and the numbers'
// texts.
struct Sheet {
  Sheet(store::File& report, const LineTaker& taker) : file(report), each_line(taker) {}

  store::File& file;
  const LineTaker& each_line;
  std::string text = std::string(kStretchRoom, '\0');
  std::size_t line_start = 0;  // the lines before it are whole and not yet sent
  std::size_t size = 0;
  NumberTexts numbers;
  // The weighted sums of line 14, once the first month has them.
  std::optional<calc::Real> commissioned_sum;
  std::optional<calc::Real> retired_sum;
};

// The whole lines made so far to the file. Before anything that may stop the run, so that such a
// stop leaves every line made before it in the report.
void SendLines(Sheet& f) {
  store::WriteBytes(f.file, std::string_view(f.text.data(), f.line_start));
  std::memmove(f.text.data(), f.text.data() + f.line_start, f.size - f.line_start);
  f.size -= f.line_start;
  f.line_start = 0;
}

// The pieces of a report line: texts, numbers and whole numbers, each with the most room it
// takes. Room is made once for all the pieces of a call, so that each is copied unchecked; a text
// written in the source is copied as the count of bytes it has.
template <std::size_t N>
constexpr std::size_t MostSize(const char (&)[N]) {
  return N - 1;
}
std::size_t MostSize(std::string_view text) { return text.size(); }
constexpr std::size_t MostSize(const Number&) { return kLongestNumberText; }
constexpr std::size_t MostSize(Whole) { return kLongestWholeText; }

template <std::size_t N>
void Put(Sheet& f, const char (&text)[N]) {
  std::memcpy(f.text.data() + f.size, text, N - 1);
  f.size += N - 1;
}
void Put(Sheet& f, std::string_view text) {
  std::memcpy(f.text.data() + f.size, text.data(), text.size());
  f.size += text.size();
}
// A number's text of at most 16 characters (most have 5 to 12) copied as 16 bytes, a copy of a
// fixed count, rather than one of its own length; its room is more than that.
void Put(Sheet& f, const Number& number) {
  constexpr std::size_t kShortCopy = 16;
  static_assert(kShortCopy <= kLongestNumberText);
  const std::string_view text = f.numbers.Text(number.value, number.decimals);
  if (text.size() > kShortCopy) return Put(f, text);
  std::memcpy(f.text.data() + f.size, text.data(), kShortCopy);
  f.size += text.size();
}
void Put(Sheet& f, Whole whole) {
  char* const at = f.text.data() + f.size;
  f.size +=
      static_cast<std::size_t>(std::to_chars(at, at + kLongestWholeText, whole.value).ptr - at);
}

template <typename... Pieces>
void Append(Sheet& f, const Pieces&... pieces) {
  // The line end too, which may follow.
  const std::size_t room = (MostSize(pieces) + ... + store::kLineEnd.size());
  if (f.size + room > f.text.size()) f.text.resize(2 * (f.size + room));
  (Put(f, pieces), ...);
}

template <typename... Pieces>
void WriteLine(Sheet& f, const Pieces&... pieces) {
  Append(f, pieces...);
  if (f.each_line)
    f.each_line(std::string_view(f.text.data() + f.line_start, f.size - f.line_start));
  Put(f, store::kLineEnd);
  f.line_start = f.size;
}

// The significant digits d0 d1 d2 ... of a positive value, without trailing zeros, and the power
// of ten of d0.
struct Decimal {
  // 0.036 is held as digits "36" with exponent -2, and 12 as digits "12" with exponent 1.
  std::string digits;
  int exponent;
};

Decimal ShortestDecimal(calc::Extended magnitude) {
  constexpr int kMostDigits = 19;
  for (int count = 1;; ++count) {
    const calc::DecimalDigits d = calc::SignificantDigits(magnitude, count);
    std::string digits(d.digit, static_cast<std::size_t>(count));
    // The digits are written as a whole number, so the exponent drops by count - 1: "36" with
    // exponent -2 becomes "36e-3".
    const std::string text = digits + "e" + std::to_string(d.exponent - count + 1);
    // The limit of 19 digits ends the search for a value that no shorter text gives back; the last
    // attempt is then taken as it is.
    if (count == kMostDigits || calc::SameBits(calc::ParseDecimal(text), magnitude)) {
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      return {digits, d.exponent};
    }
  }
}

std::string CommaText(const Decimal& d) {
  const int length = static_cast<int>(d.digits.size());
  // Below 1 the zeros after the comma number one less than the negated exponent: "5" with exponent
  // -4 gives "0,0005".
  if (d.exponent < 0)
    return "0," + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  // A whole number gets no comma, only zeros up to the units place: "2" with exponent 1 gives
  // "20".
  if (d.exponent + 1 >= length)
    return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - length), '0');
  // Here the comma falls inside the digits: "356" with exponent 1 has two whole digits and gives
  // "35,6".
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  return d.digits.substr(0, whole) + "," + d.digits.substr(whole);
}

// The rate's text with the power of ten shifted by shift.
std::string ShiftedRateText(calc::Extended rate, int shift) {
  if (rate.IsZero()) return "0";
  Decimal d = ShortestDecimal(calc::Abs(rate));
  d.exponent += shift;
  std::string text(rate.negative() ? "-" : "");
  return text += CommaText(d);
}

// The rates the report's texts show, made once a report.
struct RateTexts {
  // Social charges, credit interest and VAT are shown as percentages, the other rates as plain
  // factors. These texts have a decimal comma, while the amounts from N() have a point.
  std::string social_charges = PercentText(calc::kSocialChargesRate);
  std::string waste_norm = RateText(calc::kWasteNorm);
  std::string credit_purchased = RateText(calc::kCreditPurchasedShare);
  std::string credit_retired = RateText(calc::kCreditRetiredShare);
  std::string credit_interest = PercentText(calc::kCreditInterestRate);
  std::string vat = PercentText(calc::kVatRate);
  std::string printed_retired = RateText(kPrintedRetiredShare);
  std::string fund_r = RateText(calc::kFundRShare);
  std::string fund_d = RateText(calc::kFundDShare);
  std::string other_payouts = RateText(calc::kOtherPayoutsShare);
  std::string gross_profit = RateText(calc::kGrossProfitFactor);
};

// The writes to AssetChange in this code go through here, so that the sums carry the rounding of a
// Real and not the full precision of Extended.
void StoreWorkingValue(calc::Extended value) {
  calc::StoreReal(IndicatorSet.AssetChange, value, "the report's working value");
}

// The weighted sums of line 14 in the working value, the running sum rounded to a Real after each
// addition. No month changes them: the first month works a sum out, the others store it again.
void SumEquipment(Sheet& f, std::optional<calc::Real>& sum, const calc::MonthlySeries& series,
                  bool commissioned) {
  if (sum) return StoreWorkingValue(*sum);  // a Real again: no stop
  SendLines(f);
  auto& s = IndicatorSet;
  StoreWorkingValue(0);
  for (s.InnerIndex = 1; s.InnerIndex <= 12; ++s.InnerIndex) {
    const int k = s.InnerIndex;
    const calc::Extended weight =
        commissioned ? calc::CommissionWeight(k) : calc::RetirementWeight(k);
    StoreWorkingValue(s.AssetChange + (series[k] * weight) / 12);
  }
  sum = s.AssetChange;
}

// The sign of the stored penalty picks the multiplier, and a penalty of exactly zero gives 0. With
// a norm of 3.6%, a waste of 5% prints 3 and lowers the bonus, while a waste of 2% prints 2 and
// raises it.
int BonusMultiplier(int m) {
  const calc::Extended penalty = IndicatorSet.BonusPenalty[m];
  return penalty > 0 ? calc::kBonusRaisePerPenalty : penalty < 0 ? calc::kBonusCutPerPenalty : 0;
}

void WriteMaterialsAndWages(Sheet& f, int m, const RateTexts& rates) {
  const auto& s = IndicatorSet;
  const Number surcharge = N(calc::kSupplyCostFactor - 1);
  WriteLine(f, "Расчет за "_cp866, s.MonthNames[static_cast<std::size_t>(m)], ".");
  WriteLine(f, "Сс.м`="_cp866, N(s.RawMaterials), "*(1+", surcharge, ")=", N(s.MaterialsGross[m]),
            kTab, "(1.1)");
  WriteLine(f, "Сс.м="_cp866, N(s.MaterialsGross[m]), "*(1-", N(s.WasteShare[m]),
            ")=", N(s.MaterialsNet[m]), kTab, "(1.2)");
  WriteLine(f, "Спок="_cp866, N(s.PurchasedGoods), "*(1+", surcharge, ")=", N(s.PurchasedCost),
            kTab, "(2.1)");
  WriteLine(f, "Зпосн="_cp866, N(s.BaseWages));
  WriteLine(f, "Пр.н.="_cp866, N(s.BaseWages), "*", N(calc::kStandardBonusShare), "=",
            N(s.StandardBonus), kTab, "(4.1)");
  WriteLine(f, "+-%=|", N(calc::kWasteNorm * 100), "-", N(s.WasteShare[m] * 100),
            "|=", N(calc::Abs(s.WasteDeviation[m] * 100)), "%", kTab, "(4.2)");
  WriteLine(f, "П/П="_cp866, N(calc::Abs(s.WasteDeviation[m] * 100)), "*",
            I(calc::kBonusPenaltyScale), "=", N(calc::Abs(s.BonusPenalty[m] * 100)), kTab, "(4.3)");
  WriteLine(f, "%пр="_cp866, N(calc::Abs(s.BonusPenalty[m])), "*", I(BonusMultiplier(m)), "=",
            N(calc::Abs(s.BonusPercent[m] * 100)), "%", kTab, "(4.4)");
  WriteLine(f, "ЗПпр="_cp866, N(s.StandardBonus), "*(1+", N(s.BonusPercent[m]),
            ")=", N(s.BonusWages[m]), kTab, "(4.5)");
  WriteLine(f, "ФЗП="_cp866, N(s.BaseWages), "+", N(s.BonusWages[m]), "=", N(s.WageFund[m]), kTab,
            "(4.6)");
  WriteLine(f, "Осс="_cp866, N(s.WageFund[m]), "*", rates.social_charges, "=",
            N(s.SocialCharges[m]), kTab, "(5.1)");
  WriteLine(f, "Рп.о.пр="_cp866, N(s.PrepCosts));
}

void WriteAssetsAndCosts(Sheet& f, int m, const RateTexts& rates) {
  const auto& s = IndicatorSet;
  // The first sum is in the line, up to its "-", before the second takes the working value.
  SumEquipment(f, f.commissioned_sum, s.EquipmentIn, true);
  Append(f, "Фср.год="_cp866, N(s.FixedAssetsStart), "+", N(s.AssetChange), "-");
  SumEquipment(f, f.retired_sum, s.EquipmentOut, false);
  WriteLine(f, N(s.AssetChange), "=", N(s.AvgFixedAssets), kTab, "(7.1)");
  WriteLine(f, "Ао.год="_cp866, N(s.AvgFixedAssets), "*", N(calc::kDepreciationRate), "=",
            N(s.DepreciationYear), kTab, "(7.2)");
  WriteLine(f, "Ао.мес="_cp866, N(s.DepreciationYear), "/12=", N(s.DepreciationMonth[m]), kTab,
            "(7.3)");
  WriteLine(f, "Рцех="_cp866, N(s.WageFund[m]), "*", N(s.ShopOverheadRate), "=",
            N(s.ShopOverhead[m]), kTab, "(8.1)");
  WriteLine(f, "Сцех="_cp866, N(s.MaterialsNet[m]), "+", N(s.PurchasedCost), "+", N(s.BaseWages),
            "+", N(s.BonusWages[m]), "+", N(s.SocialCharges[m]), "+", N(s.PrepCosts), "+",
            N(s.DepreciationMonth[m]), "+", N(s.ShopOverhead[m]), "=", N(s.ShopCost[m]), kTab,
            "(I)");
  WriteLine(f, "Ро.пр`="_cp866, N(s.ShopCost[m]), "*", N(calc::kGeneralOverheadRate), "=",
            N(s.GeneralOverheadBase[m]), kTab, "(9.1)");
  // The printed factor is MaterialsNet, although the calculation multiplies MaterialsGross.
  if (s.WasteShare[m] > calc::kWasteNorm) {
    WriteLine(f, "Ро.пр``="_cp866, N(s.MaterialsNet[m]), "*", rates.waste_norm, "*(1+(",
              N(s.WasteShare[m]), "-", rates.waste_norm, ")*", I(calc::kWasteOverheadExcessScale),
              ")=", N(s.GeneralOverheadWaste[m]), kTab, "(9.4)");
  } else {
    WriteLine(f, "Ро.пр``="_cp866, N(s.MaterialsNet[m]), "*", N(s.WasteShare[m]), "=",
              N(s.GeneralOverheadWaste[m]), kTab, "(9.3)");
  }
  WriteLine(f, "Ро.пр="_cp866, N(s.GeneralOverheadBase[m]), "+", N(s.GeneralOverheadWaste[m]), "=",
            N(s.GeneralOverhead[m]), kTab, "(9.5)");
  WriteLine(f, "Рбр="_cp866, N(s.DefectLosses[m]));
  WriteLine(f, "Рвн.пр="_cp866, N(s.ProductionCost[m]), "*", N(calc::kNonProductionRate), "=",
            N(s.NonProductionCost[m]), kTab, "(11.1)");
  WriteLine(f, "Спр="_cp866, N(s.ShopCost[m]), "+", N(s.GeneralOverhead[m]), "+",
            N(s.DefectLosses[m]), "=", N(s.ProductionCost[m]), kTab, "(II)");
}

void WriteCreditAndProfit(Sheet& f, int m, const RateTexts& rates) {
  const auto& s = IndicatorSet;
  SendLines(f);
  StoreWorkingValue(s.EquipmentOut[m] * calc::kCreditRetiredShare);  // the retirement test
  const bool retired = s.AssetChange != 0;
  // The page divides the net materials by the reciprocal of their share (by 10 exactly, for 0.1):
  // x / 10 and x * 0.1 can differ in the 18th digit, which the number text shows from 10^14 on.
  Append(f, "Sкр="_cp866, N(s.MaterialsNet[m] / (1 / calc::kCreditMaterialsShare)), "+",
         N(s.PurchasedCost), "*", rates.credit_purchased, "+", N(s.PrepCosts), "+",
         N(s.EquipmentIn[m]));
  if (retired) Append(f, "+", N(s.EquipmentOut[m]), "*", rates.credit_retired);
  WriteLine(f, "=", N(s.CreditAmount[m]), kTab, "(12.1)");
  WriteLine(f, "|=", N(s.CreditAmount[m]), "*", rates.credit_interest, "=", N(s.CreditInterest[m]),
            kTab, "(12.2)");
  WriteLine(f, "Спол="_cp866, N(s.ProductionCost[m]), "+", N(s.NonProductionCost[m]), "+",
            N(s.CreditInterest[m]), "=", N(s.FullCost[m]), kTab, "(III)");
  WriteLine(f, "НДС="_cp866, N(s.FullCost[m]), "*", rates.vat, "=", N(s.Vat[m]), kTab, "(13.1)");
  Append(f, "Фи="_cp866, N(s.EquipmentIn[m]));
  if (retired) Append(f, "+", N(s.EquipmentOut[m]), "*", rates.printed_retired);
  WriteLine(f, "+", N(s.PrepCosts), "=", N(s.FundI[m]), kTab, "(14.1)");
  WriteLine(f, "Чпр="_cp866, N(s.FundI[m]), "*100/", I(calc::kFundIPercent), "=", N(s.NetProfit[m]),
            kTab, "(14.2)");
  WriteLine(f, "Фр="_cp866, N(s.NetProfit[m]), "*", rates.fund_r, "=", N(s.FundR[m]), kTab,
            "(14.3)");
  WriteLine(f, "Фд="_cp866, N(s.NetProfit[m]), "*", rates.fund_d, "=", N(s.FundD[m]), kTab,
            "(14.4)");
  WriteLine(f, "Пр.вып="_cp866, N(s.NetProfit[m]), "*", rates.other_payouts, "=",
            N(s.OtherPayouts[m]), kTab, "(14.5)");
  WriteLine(f, "Пв="_cp866, N(s.NetProfit[m]), "*", rates.gross_profit, "=", N(s.GrossProfit[m]),
            kTab, "(IV)");
  WriteLine(f, "Вр="_cp866, N(s.FullCost[m]), "+", N(s.Vat[m]), "+", N(s.GrossProfit[m]), "=",
            N(s.Revenue[m]), kTab, "(V)");
  // The divisor is printed with PrepCosts, where the calculation took GeneralOverhead; the result
  // is the stored value.
  WriteLine(f, "Rпроиз="_cp866, N(s.GrossProfit[m]), "/(", N(s.FixedAssetsStart), "+",
            N(s.EquipmentIn[m]), "+", N(s.EquipmentOut[m] * kPrintedRetiredShare), "+",
            N(s.MaterialsNet[m]), "+", N(s.PurchasedCost), "+", N(s.PrepCosts), "+",
            N(s.ProductionCost[m] * calc::kProfitabilityProductionShare),
            ")=", N2(s.Profitability[m] * 100), "%", kTab, "(VI)");
}

}  // namespace

store::File ReportFile;

std::string RateText(calc::Extended rate) { return ShiftedRateText(rate, 0); }
std::string PercentText(calc::Extended rate) { return ShiftedRateText(rate, 2) + "%"; }

void WriteFormulaReport(const LineTaker& each_line) {
  const RateTexts rates;
  store::CreateScratch(ReportFile, kReportName);
  Sheet report(ReportFile, each_line);
  WriteLine(report, "Расчет ведется в тысячах рублей."_cp866);
  for (IndicatorSet.Month = 1; IndicatorSet.Month <= 12; ++IndicatorSet.Month) {
    const int m = IndicatorSet.Month;
    WriteMaterialsAndWages(report, m, rates);
    WriteAssetsAndCosts(report, m, rates);
    WriteCreditAndProfit(report, m, rates);
  }
  IndicatorSet.Month = 12;
  SendLines(report);
  store::RewindForReading(ReportFile);
}

}  // namespace report
