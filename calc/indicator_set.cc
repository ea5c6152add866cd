/*
 * Defines the shared indicator set and fills in its cp866 month names during initialisation; the
 * empty element 0 lets a month number from 1 to 12 index the names directly.
 */
#include "calc/indicator_set.h"

#include "platform/text/codepage.h"

namespace calc {

const std::array<std::string_view, 13>& InitialMonthNames() {
  static constexpr std::array<std::string_view, 13> kNames = {
      "",
      "январь"_cp866,
      "февраль"_cp866,
      "март"_cp866,
      "апрель"_cp866,
      "май"_cp866,
      "июнь"_cp866,
      "июль"_cp866,
      "август"_cp866,
      "сентябрь"_cp866,
      "октябрь"_cp866,
      "ноябрь"_cp866,
      "декабрь"_cp866,
  };
  return kNames;
}

Indicators IndicatorSet = [] {
  Indicators set;
  set.MonthNames = InitialMonthNames();
  return set;
}();

}  // namespace calc
