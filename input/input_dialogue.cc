#include "input/input_dialogue.h"

#include <string>

#include "calc/indicator_set.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/error_stop.h"

namespace input {
namespace {

using calc::IndicatorSet;
using calc::Real;

constexpr std::size_t kLongestNumberRun = 64;

bool IsBlank(unsigned char c) { return c <= ' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from pos; the number of digits passed.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos - start;
}

// The place of an error stop: the figure's name and, when there is one, what was typed.
std::string PlaceOf(std::string_view figure, std::string_view typed) {
  std::string place = "figure ";
  place.append(figure);
  if (!typed.empty()) {
    constexpr std::size_t kShown = 24;
    place += " (\"";
    place.append(typed.substr(0, kShown));
    if (typed.size() > kShown) place += "...";
    place += "\")";
  }
  return place;
}

// The next run of non-blank characters, reading further lines while the current one is empty.
std::string NextRun(std::string_view figure) {
  std::string line;
  for (;;) {
    if (!platform::ReadLine(line))
      platform::ErrorStop(platform::kReadPastEnd, PlaceOf(figure, "") + ": the input ended");
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos == line.size()) continue;
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(pos, end - pos);  // the rest of the line is dropped
  }
}

void Prompt(std::string_view text) { platform::Write(text); }

void MonthPrompt(int month) {
  platform::Write(IndicatorSet.MonthNames[static_cast<std::size_t>(month)]);
  platform::Write(": ");
}

std::string SeriesPlace(std::string_view series, int month) {
  return std::string(series) + "[" + std::to_string(month) + "]";
}

// Percentages are typed as such and kept as fractions.
void ToFraction(Real& value, std::string_view place) { calc::StoreReal(value, value / 100, place); }

}  // namespace

bool IsNumberText(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = SkipDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    digits += SkipDigits(text, pos);
  }
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (SkipDigits(text, pos) == 0) return false;
  }
  return pos == text.size();
}

void ReadNumber(Real& target, std::string_view place) {
  const std::string run = NextRun(place);
  // A run longer than the reader takes is not read in part: cut, it would be another number.
  if (run.size() > kLongestNumberRun || !IsNumberText(run))
    platform::ErrorStop(platform::kInvalidNumber, PlaceOf(place, run));
  calc::StoreReal(target, calc::ParseDecimal(run), PlaceOf(place, run));
}

void InputDialogue() {
  auto& s = IndicatorSet;
  platform::ClearWindow();

  Prompt("Введите Сырье и материалы (в fdd) "_cp866);
  ReadNumber(s.RawMaterials, "RawMaterials");

  platform::WriteLine("Введите возвратные отходы 12 штук по очереди(в hdd) "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const std::string place = SeriesPlace("WasteShare", s.Month);
    MonthPrompt(s.Month);
    ReadNumber(s.WasteShare[s.Month], place);
    ToFraction(s.WasteShare[s.Month], place);
  }

  Prompt("Введите покупные изделия (в fdd) "_cp866);
  ReadNumber(s.PurchasedGoods, "PurchasedGoods");
  Prompt("Введите заработную плату основных рабочих(в hdd) "_cp866);
  ReadNumber(s.BaseWages, "BaseWages");
  Prompt("Введите Расходы на подготовку и освоение произв. (в fdd) "_cp866);
  ReadNumber(s.PrepCosts, "PrepCosts");
  Prompt("Введите стоимость опф на начало года (в fdd) "_cp866);
  ReadNumber(s.FixedAssetsStart, "FixedAssetsStart");

  platform::WriteLine("Введите сумму ввода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 3 || m == 6 || m == 7 || m == 8) {
      MonthPrompt(m);
      ReadNumber(s.EquipmentIn[m], SeriesPlace("EquipmentIn", m));
    } else {
      s.EquipmentIn[m] = Real();
    }
  }

  platform::WriteLine("Введите сумму вывода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 2 || m == 4 || m == 9 || m == 10 || m == 12) {
      MonthPrompt(m);
      ReadNumber(s.EquipmentOut[m], SeriesPlace("EquipmentOut", m));
    } else {
      s.EquipmentOut[m] = Real();
    }
  }

  Prompt("Введите процент цеховых расходов (в fdd) "_cp866);
  ReadNumber(s.ShopOverheadRate, "ShopOverheadRate");
  ToFraction(s.ShopOverheadRate, "ShopOverheadRate");
}

}  // namespace input
