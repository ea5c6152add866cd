#include "input/input_dialogue.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/indicator_set.h"
#include "platform/console/console.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "store/files.h"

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

// Where a figure goes: a field ("RawMaterials") or a month of a series ("WasteShare[3]"). Kept as
// its parts, and written out only when the run stops there, since every figure read well (nearly
// every one) would build it for nothing.
struct Place {
  std::string_view field;
  int month = 0;  // 0: a field of its own
};

std::string PlaceText(const Place& where) {
  std::string text(where.field);
  if (where.month != 0) text.append("[").append(std::to_string(where.month)).append("]");
  return text;
}

// The place of an error stop: the figure's name and, when there is one, what was typed.
std::string PlaceOf(const Place& figure, std::string_view typed) {
  std::string place = "figure ";
  place.append(PlaceText(figure));
  if (!typed.empty()) {
    constexpr std::size_t kShown = 24;
    place += " (\"";
    place.append(typed.substr(0, kShown));
    if (typed.size() > kShown) place += "...";
    place += "\")";
  }
  return place;
}

// The next line that is not blank, from where its blanks end.
std::string NextLine(const Place& figure) {
  std::string line;
  for (;;) {
    if (!platform::ReadLine(line))
      platform::ErrorStop(platform::kReadPastEnd, PlaceOf(figure, "") + ": the input ended");
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos < line.size()) return line.substr(pos);
  }
}

// The no-break space of cp866, which a Russian keyboard layout types between thousands.
constexpr char kNoBreakSpace = '\xFF';

bool IsGroupSeparator(char c) { return c == ' ' || c == kNoBreakSpace; }

bool EndsRun(char c) { return IsBlank(static_cast<unsigned char>(c)) || c == kNoBreakSpace; }

// Whether text at pos begins as a number does: a digit, or a sign or a point before one.
bool BeginsNumber(std::string_view text, std::size_t pos) {
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  if (pos < text.size() && text[pos] == '.') ++pos;
  return pos < text.size() && IsDigit(text[pos]);
}

// A figure's line from a file split where the figure ends: the run of non-blank characters it
// begins with, and the groups of digits that a single blank or no-break space joins to it
// ("1 200", as at the keyboard); then whatever follows, blanks skipped.
struct FigureLine {
  std::string_view figure;
  std::string_view rest;
};

FigureLine SplitFigureLine(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && !EndsRun(line[end])) ++end;
  while (end + 1 < line.size() && IsGroupSeparator(line[end]) && IsDigit(line[end + 1]))
    for (++end; end < line.size() && !EndsRun(line[end]);) ++end;
  std::size_t rest = end;
  while (rest < line.size() && EndsRun(line[rest])) ++rest;
  return {line.substr(0, end), line.substr(rest)};
}

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return IsBlank(static_cast<unsigned char>(c)) || c == kNoBreakSpace; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A run the reader takes as a number: not longer than it reads, and a number as a whole.
bool IsReadableNumber(std::string_view run) {
  return run.size() <= kLongestNumberRun && IsNumberText(run);
}

// A figure's name in both of its forms, from one literal written in UTF-8: Worded<"Имя">().
template <platform::Utf8Literal L>
constexpr Wording Worded() {
  return {operator""_cp866<L>(), std::string_view(L.bytes, sizeof L.bytes - 1)};
}

// What parts the name of a series' figure from its month's name.
constexpr std::string_view kBeforeMonth = ", ";

// Percentages are typed as such and kept as fractions.
void ToFraction(Real& value, const Place& place) {
  const std::optional<Real> fraction = calc::RoundToReal(value / 100);
  if (!fraction) platform::ErrorStop(platform::kRealOverflow, PlaceText(place));
  value = *fraction;
}

}  // namespace

std::optional<std::string> TypedNumberText(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  std::string number;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
  // The whole part: digits, or groups parted by a blank, the first of one to three digits and
  // every later one of three.
  std::size_t group = 0;
  bool parted = false;
  for (; pos < text.size(); ++pos) {
    if (IsDigit(text[pos])) {
      number += text[pos];
      ++group;
    } else if (IsGroupSeparator(text[pos])) {
      if (group == 0 || group > 3 || (parted && group != 3)) return std::nullopt;
      parted = true;
      group = 0;
    } else {
      break;
    }
  }
  if (parted && group != 3) return std::nullopt;
  for (; pos < text.size(); ++pos) {
    if (IsGroupSeparator(text[pos])) return std::nullopt;
    number += text[pos] == ',' ? '.' : text[pos];
  }
  if (!IsNumberText(number)) return std::nullopt;
  return number;
}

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

namespace {

void ReadFigure(Real& target, const Place& place) {
  const std::string line = NextLine(place);
  const FigureLine split = SplitFigureLine(line);
  // Thousands parted as at the keyboard give the same number; in a file a point alone parts the
  // decimals, so a comma is no number here, grouped or not.
  std::optional<std::string> run(split.figure);
  if (split.figure.find_first_of(" \xFF") != std::string_view::npos)
    run = split.figure.find(',') == std::string_view::npos ? TypedNumberText(split.figure)
                                                           : std::nullopt;
  // A run longer than the reader takes is not read in part: cut, it would be another number. A
  // number after the figure is not dropped either: the figure would be misread ("3.6 7"), where
  // the program's own files put the figure's name.
  if (!run || !IsReadableNumber(*run) || BeginsNumber(split.rest, 0))
    platform::ErrorStop(platform::kInvalidNumber, PlaceOf(place, line));
  const std::optional<Real> value = calc::RoundToReal(calc::ParseDecimal(*run));
  if (!value) platform::ErrorStop(platform::kRealOverflow, PlaceOf(place, *run));
  target = *value;
  TypedFigures.push_back({std::move(*run), {}, 0});
}

// A person at the keyboard types a figure as a Russian user does (3,6 or 1 200), and gets a typo
// back instead of losing every figure typed: a line that is not one number, or one too large, is
// refused with a hint, and the same prompt asks again. What is kept is the number in the
// program's own form, the same as for 3.6 or 1200.
void ReadTypedNumber(Real& target, const Place& place, std::string_view prompt) {
  for (;;) {
    const std::optional<std::string> text = TypedNumberText(NextLine(place));
    const bool readable = text && IsReadableNumber(*text);
    std::optional<Real> value;
    if (readable) value = calc::RoundToReal(calc::ParseDecimal(*text));
    if (value) {
      target = *value;
      TypedFigures.push_back({*text, {}, 0});
      return;
    }
    platform::WriteLine(readable ? "Слишком большое число: можно до 1.7E+38. Еще раз."_cp866
                                 : "Нужно одно число, например 3,6 или 1 200. Еще раз."_cp866);
    platform::Write(prompt);
  }
}

// Writes the prompt and reads the figure into target; what is what the figure is, named in
// figures.txt with the place's month.
void Ask(std::string_view prompt, Real& target, const Place& place, const Wording& what) {
  platform::Write(prompt);
  if (platform::TypedByHand())
    ReadTypedNumber(target, place, prompt);
  else
    ReadFigure(target, place);
  TypedFigure& typed = TypedFigures.back();
  typed.what = what;
  typed.month = place.month;
}

std::string MonthPrompt(int month) {
  return std::string(IndicatorSet.MonthNames[static_cast<std::size_t>(month)]) + ": ";
}

}  // namespace

void ReadNumber(Real& target, std::string_view place) { ReadFigure(target, Place{place}); }

std::string FigureName(const TypedFigure& figure) {
  std::string name(figure.what.cp866);
  if (figure.month != 0)
    name.append(kBeforeMonth)
        .append(IndicatorSet.MonthNames[static_cast<std::size_t>(figure.month)]);
  return name;
}

void InputDialogue() {
  auto& s = IndicatorSet;
  TypedFigures.clear();
  platform::ClearWindow();

  Ask("Введите Сырье и материалы (в fdd) "_cp866, s.RawMaterials, Place{"RawMaterials"},
      Worded<"Сырье и материалы">());

  platform::WriteLine("Введите возвратные отходы 12 штук по очереди(в hdd) "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const Place place{"WasteShare", s.Month};
    Ask(MonthPrompt(s.Month), s.WasteShare[s.Month], place, Worded<"Возвратные отходы, %">());
    ToFraction(s.WasteShare[s.Month], place);
  }

  Ask("Введите покупные изделия (в fdd) "_cp866, s.PurchasedGoods, Place{"PurchasedGoods"},
      Worded<"Покупные изделия">());
  Ask("Введите заработную плату основных рабочих(в hdd) "_cp866, s.BaseWages, Place{"BaseWages"},
      Worded<"Заработная плата основных рабочих">());
  Ask("Введите Расходы на подготовку и освоение произв. (в fdd) "_cp866, s.PrepCosts,
      Place{"PrepCosts"}, Worded<"Расходы на подготовку и освоение производства">());
  Ask("Введите стоимость опф на начало года (в fdd) "_cp866, s.FixedAssetsStart,
      Place{"FixedAssetsStart"}, Worded<"Стоимость ОПФ на начало года">());

  platform::WriteLine("Введите сумму ввода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 3 || m == 6 || m == 7 || m == 8) {
      Ask(MonthPrompt(m), s.EquipmentIn[m], Place{"EquipmentIn", m}, Worded<"Ввод оборудования">());
    } else {
      s.EquipmentIn[m] = Real();
    }
  }

  platform::WriteLine("Введите сумму вывода оборудования "_cp866);
  for (s.Month = 1; s.Month <= 12; ++s.Month) {
    const int m = s.Month;
    if (m == 2 || m == 4 || m == 9 || m == 10 || m == 12) {
      Ask(MonthPrompt(m), s.EquipmentOut[m], Place{"EquipmentOut", m},
          Worded<"Вывод оборудования">());
    } else {
      s.EquipmentOut[m] = Real();
    }
  }

  Ask("Введите процент цеховых расходов (в fdd) "_cp866, s.ShopOverheadRate,
      Place{"ShopOverheadRate"}, Worded<"Процент цеховых расходов">());
  ToFraction(s.ShopOverheadRate, Place{"ShopOverheadRate"});
}

void WriteFiguresFile(std::string_view path, int page_width) {
  // Read back, the figures file gives the same run: the key of the page width first, then each
  // figure as it was typed, its name after blanks where the reader drops the rest of the line.
  // The names are written from their UTF-8 form, a month's name converted once for the file; the
  // figures, the blanks and the line ends are ASCII, the same bytes in both forms.
  constexpr std::size_t kNameColumn = 24;
  std::array<std::string, std::tuple_size_v<decltype(calc::Indicators::MonthNames)>> month_names;
  std::string text;
  text.reserve(TypedFigures.size() * (kNameColumn + 64));
  text.append(page_width == calc::kWidePageWidth ? "i" : "o").append(store::kLineEnd);
  for (const TypedFigure& figure : TypedFigures) {
    text.append(figure.text);
    text.append(std::max<std::size_t>(2, kNameColumn - std::min(kNameColumn, figure.text.size())),
                ' ');
    text.append(figure.what.utf8);
    if (figure.month != 0) {
      const auto month = static_cast<std::size_t>(figure.month);
      if (month_names[month].empty())
        month_names[month] = platform::Cp866ToUtf8(IndicatorSet.MonthNames[month]);
      text.append(kBeforeMonth).append(month_names[month]);
    }
    text.append(store::kLineEnd);
  }
  store::File file;
  store::CreateOutput(file, path);
  store::WriteBytes(file, text);
  store::CloseFile(file);
}

}  // namespace input
