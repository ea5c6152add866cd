/*
 * Runs two starting sets through the calculation and writes their differences twice, as CSV and as
 * an HTML page with charts. Each set is evaluated into the one shared calc::IndicatorSet and
 * copied out before the next begins. Differences then pairs the two copies into one flat list,
 * year results first and monthly quantities after, and WriteComparison relies on that order: the
 * CSV takes the list as it stands, while the page splits it after the year results and sorts only
 * the monthly part.
 */
#include "whatif/compare.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chart/charts.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "report/indicators_csv.h"
#include "whatif/page.h"
#include "whatif/svg_chart.h"

namespace whatif {
namespace {

// One value of both sets: a year's result, or a quantity in a month.
struct Difference {
  std::string name;   // UTF-8
  std::string label;  // UTF-8
  std::string month;  // UTF-8
  calc::Extended a, b;
  calc::Extended change = 0;              // b - a
  // Missing both for 0 to 0 and for 0 to something else; change tells the two apart, which
  // LargerChange relies on.
  std::optional<calc::Extended> percent;  // of a; none where a is 0
};

Difference Between(std::string name, std::string label, std::string month, calc::Extended a,
                   calc::Extended b) {
  Difference d{std::move(name), std::move(label), std::move(month), a, b, 0, std::nullopt};
  d.change = b - a;
  // From 50 to 60 the change is 10 and the percent 20; when a is 0 the percent stays empty, so
  // nothing is divided by zero.
  if (!a.IsZero()) d.percent = d.change / a * 100;
  return d;
}

calc::Indicators Calculated(const StartingSet& set) {
  const Point point = Evaluate(set, set.typed);
  if (point.stop) platform::ErrorStop(point.stop->code, point.stop->place);
  // Returned by value, so this copy keeps its figures when the next call evaluates another set
  // into the same global.
  return calc::IndicatorSet;
}

std::vector<Difference> Differences(const calc::Indicators& a, const calc::Indicators& b) {
  std::vector<Difference> all;
  const calc::YearValues year_a = calc::YearResults(a), year_b = calc::YearResults(b);
  for (std::size_t r = 0; r < calc::kYearResults.size(); ++r)
    all.push_back(
        Between(Utf8(calc::kYearResults[r].heading), "", Utf8("год"_cp866), year_a[r], year_b[r]));
  const std::vector<report::IndicatorRow> rows_a = report::IndicatorRows(a);
  const std::vector<report::IndicatorRow> rows_b = report::IndicatorRows(b);
  // Rows are paired by position and named from a alone, so both sets must give the same quantities
  // in the same order. With five year results, quantity q in month m lands at 5 + 12 * q + m - 1:
  // q = 1, m = 3 is entry 19.
  for (std::size_t q = 0; q < rows_a.size(); ++q) {
    const calc::MonthlySeries months_a = report::Months(rows_a[q]);
    const calc::MonthlySeries months_b = report::Months(rows_b[q]);
    for (int m = 1; m <= 12; ++m)
      all.push_back(Between(Utf8(rows_a[q].name), Utf8(rows_a[q].label),
                            Utf8(a.MonthNames[static_cast<std::size_t>(m)]), months_a[m],
                            months_b[m]));
  }
  return all;
}

std::vector<std::string> Heading() {
  return {
      Utf8("Показатель"_cp866),  Utf8("Обозначение"_cp866), Utf8("Месяц"_cp866), "A", "B", "B - A",
      Utf8("Изменение, %"_cp866)};
}

std::vector<std::string> Cells(const Difference& d) {
  return {TextCell(d.name),
          TextCell(d.label),
          TextCell(d.month),
          NumberCell(d.a),
          NumberCell(d.b),
          NumberCell(d.change),
          d.percent ? NumberCell(*d.percent) : std::string()};
}

// The page's order: a change from nothing first, then by the size of the change in per cent.
bool LargerChange(const Difference& x, const Difference& y) {
  // A change from 0 to 5 has no per cent and goes ahead of the rest. After that the sign is
  // ignored: 100 to 150 (50) precedes 100 to 80 (20), and 0 to 0 counts as 0 per cent.
  const bool x_new = !x.percent && !x.change.IsZero(), y_new = !y.percent && !y.change.IsZero();
  if (x_new != y_new) return x_new;
  // Two changes from nothing compare as equal, which the sort needs for a consistent ordering.
  if (x_new) return false;
  const calc::Extended px = x.percent ? calc::Abs(*x.percent) : calc::Extended(0);
  const calc::Extended py = y.percent ? calc::Abs(*y.percent) : calc::Extended(0);
  return px > py;
}

void WriteTable(store::File& page, const std::vector<Difference>& rows) {
  store::WriteTextLine(page, "<table border=\"1\">");
  std::vector<std::string> cells;
  for (const std::string& cell : Heading()) cells.push_back(Escaped(cell));
  store::WriteTextLine(page, HtmlRow("th", cells));
  for (const Difference& d : rows) {
    cells = {Escaped(d.name),
             Escaped(d.label),
             Escaped(d.month),
             NumberCell(d.a),
             NumberCell(d.b),
             NumberCell(d.change),
             d.percent ? NumberCell(*d.percent) : std::string()};
    store::WriteTextLine(page, HtmlRow("td", cells));
  }
  store::WriteTextLine(page, "</table>");
}

}  // namespace

void WriteComparison(const StartingSet& a, const StartingSet& b) {
  const calc::Indicators set_a = Calculated(a), set_b = Calculated(b);
  const std::vector<Difference> all = Differences(set_a, set_b);

  store::File csv;
  BeginCsv(csv, kCompareCsv, Heading());
  for (const Difference& d : all) WriteCsvRow(csv, Cells(d));
  store::CloseFile(csv);

  store::File page;
  BeginPage(page, kCompareHtml, Utf8("Сравнение двух наборов"_cp866));
  store::WriteTextLine(page, "<p>A: " + Escaped(a.path) + "<br>B: " + Escaped(b.path) + "</p>");
  const std::vector<Difference> results(all.begin(), all.begin() + calc::kYearResults.size());
  WriteTable(page, results);
  for (const chart::Chart& chart : chart::kCharts) {
    std::vector<ChartLine> lines;
    for (const calc::Indicators* set : {&set_a, &set_b}) {
      // The reference holds only until the next emplace_back, so each line is filled completely
      // within its own pass.
      ChartLine& line = lines.emplace_back();
      line.name.assign(1, set == &set_a ? 'A' : 'B');
      line.dashed = set == &set_b;
      for (int m = 1; m <= 12; ++m) {
        line.x.push_back(m);
        line.y.push_back((set->*chart.series)[m]);
      }
    }
    store::WriteTextLine(
        page, LineChart(Utf8(chart.caption), Utf8(chart::kTimeAxis), lines, std::nullopt));
  }
  std::vector<Difference> changes(all.begin() + calc::kYearResults.size(), all.end());
  // Stable, so equal changes stay in the order of the CSV: by quantity, then by month.
  std::stable_sort(changes.begin(), changes.end(), LargerChange);
  WriteTable(page, changes);
  EndPage(page);
}

}  // namespace whatif
