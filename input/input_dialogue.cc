#include "input/input_dialogue.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "calc/indicator_set.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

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

// The next run of non-blank characters, reading further lines while the current one is empty;
// rest_of_line tells whether anything but blanks followed it on its line.
std::string NextRun(std::string_view figure, bool& rest_of_line) {
  std::string line;
  for (;;) {
    if (!platform::ReadLine(line))
      platform::ErrorStop(platform::kReadPastEnd, PlaceOf(figure, "") + ": the input ended");
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos == line.size()) continue;
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(static_cast<unsigned char>(line[end]))) ++end;
    std::size_t after = end;
    while (after < line.size() && IsBlank(static_cast<unsigned char>(line[after]))) ++after;
    rest_of_line = after < line.size();
    return line.substr(pos, end - pos);  // the rest of the line is dropped
  }
}

// A run the reader takes as a number: not longer than it reads, and a number as a whole.
bool IsReadableNumber(std::string_view run) {
  return run.size() <= kLongestNumberRun && IsNumberText(run);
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

std::vector<TypedFigure> TypedFigures;

void ReadNumber(Real& target, std::string_view place) {
  bool rest_of_line = false;
  const std::string run = NextRun(place, rest_of_line);
  // A run longer than the reader takes is not read in part: cut, it would be another number.
  if (!IsReadableNumber(run)) platform::ErrorStop(platform::kInvalidNumber, PlaceOf(place, run));
  calc::StoreReal(target, calc::ParseDecimal(run), PlaceOf(place, run));
  TypedFigures.push_back({run, ""});
}

namespace {

// A person at the keyboard gets a typo back instead of losing every figure typed: a line that is
// not one number, or one too large, is refused with a hint, and the same prompt asks again.
void ReadTypedNumber(Real& target, std::string_view place, std::string_view prompt) {
  for (;;) {
    bool rest_of_line = false;
    const std::string run = NextRun(place, rest_of_line);
    std::optional<Real> value;
    if (IsReadableNumber(run) && !rest_of_line) value = calc::RoundToReal(calc::ParseDecimal(run));
    if (value) {
      target = *value;
      TypedFigures.push_back({run, ""});
      return;
    }
    platform::WriteLine(IsReadableNumber(run) && !rest_of_line
                            ? "Слишком большое число: можно до 1.7E+38. Еще раз."_cp866
                            : "Нужно одно число с точкой, например 3.6 или 1200. Еще раз."_cp866);
    platform::Write(prompt);
  }
}

// Writes the prompt and reads the figure into target; name is its Russian name in figures.txt.
void Ask(std::string_view prompt, Real& target, std::string_view place, std::string_view name) {
  platform::Write(prompt);
  if (platform::TypedByHand())
    ReadTypedNumber(target, place, prompt);
  else
    ReadNumber(target, place);
  TypedFigures.back().name = name;
}

std::string MonthPrompt(int month) {
  return std::string(IndicatorSet.MonthNames[static_cast<std::size_t>(month)]) + ": ";
}

std::string MonthName(std::string_view what, int month) {
  return std::string(what) + ", " +
         std::string(IndicatorSet.MonthNames[static_cast<std::size_t>(month)]);
}

}  // namespace

void InputDialogue() {
  auto& s = IndicatorSet;
  TypedFigures.clear();
  platform::ClearWindow();

  Ask("Введите Сырье и материалы (в fdd) "_cp866, s.RawMaterials, "RawMaterials",
      "Сырье и материалы"_cp866);

  platform::WriteLine("Введите возвратные отходы 12 штук по очереди(в hdd) "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const std::string place = SeriesPlace("WasteShare", s.Month);
    Ask(MonthPrompt(s.Month), s.WasteShare[s.Month], place,
        MonthName("Возвратные отходы, %"_cp866, s.Month));
    ToFraction(s.WasteShare[s.Month], place);
  }

  Ask("Введите покупные изделия (в fdd) "_cp866, s.PurchasedGoods, "PurchasedGoods",
      "Покупные изделия"_cp866);
  Ask("Введите заработную плату основных рабочих(в hdd) "_cp866, s.BaseWages, "BaseWages",
      "Заработная плата основных рабочих"_cp866);
  Ask("Введите Расходы на подготовку и освоение произв. (в fdd) "_cp866, s.PrepCosts, "PrepCosts",
      "Расходы на подготовку и освоение производства"_cp866);
  Ask("Введите стоимость опф на начало года (в fdd) "_cp866, s.FixedAssetsStart, "FixedAssetsStart",
      "Стоимость ОПФ на начало года"_cp866);

  platform::WriteLine("Введите сумму ввода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 3 || m == 6 || m == 7 || m == 8) {
      Ask(MonthPrompt(m), s.EquipmentIn[m], SeriesPlace("EquipmentIn", m),
          MonthName("Ввод оборудования"_cp866, m));
    } else {
      s.EquipmentIn[m] = Real();
    }
  }

  platform::WriteLine("Введите сумму вывода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 2 || m == 4 || m == 9 || m == 10 || m == 12) {
      Ask(MonthPrompt(m), s.EquipmentOut[m], SeriesPlace("EquipmentOut", m),
          MonthName("Вывод оборудования"_cp866, m));
    } else {
      s.EquipmentOut[m] = Real();
    }
  }

  Ask("Введите процент цеховых расходов (в fdd) "_cp866, s.ShopOverheadRate, "ShopOverheadRate",
      "Процент цеховых расходов"_cp866);
  ToFraction(s.ShopOverheadRate, "ShopOverheadRate");
}

void WriteFiguresFile(std::string_view path, int page_width) {
  // Read back, the figures file gives the same run: the key of the page width first, then each
  // figure as it was typed, its name after blanks where the reader drops the rest of the line.
  constexpr std::size_t kNameColumn = 24;
  platform::File file;
  platform::CreateOutput(file, path);
  platform::WriteTextLine(file, page_width == calc::kWidePageWidth ? "i" : "o");
  for (const TypedFigure& figure : TypedFigures) {
    std::string line = figure.text;
    line.append(std::max<std::size_t>(2, kNameColumn - std::min(kNameColumn, line.size())), ' ');
    line += platform::Cp866ToUtf8(figure.name);
    platform::WriteTextLine(file, line);
  }
  platform::CloseFile(file);
}

}  // namespace input
