/*
 * Ranks the figures by how strongly they move the year's profitability. Sensitivity calculates the
 * set twice for a key, once with its figures lowered and once with them raised, and sorts the
 * rows. WriteSensitivity then puts the same rows, in that order, into a CSV file, a tornado chart
 * and an HTML table. Heading and Cells build their columns separately and must stay in step. An
 * end whose calculation stopped holds no results, so its stop is checked before its year is used.
 */
#include "whatif/sensitivity.h"

#include <algorithm>
#include <string>

#include "platform/text/codepage.h"
#include "whatif/page.h"
#include "whatif/svg_chart.h"

namespace whatif {
namespace {

// The figures of the key moved by the factor, each rounded to a figure as one typed would be. A
// figure too large for the move keeps its value.
TypedValues Moved(const TypedValues& typed, const FigureKey& key, calc::Extended factor) {
  // Starts from a copy, so the figures outside the key, and one that cannot be rounded to a Real,
  // stay as they were.
  TypedValues moved = typed;
  for (std::size_t i = key.first; i < key.first + key.count; ++i)
    if (const std::optional<calc::Real> value = calc::RoundToReal(typed[i] * factor))
      moved[i] = *value;
  return moved;
}

// How far the profitability moves at the end further from the starting set's.
calc::Extended Swing(const SensitivityRow& row, const Point& base) {
  // The larger of the two changes, without sign: from a base of 12, ends of 10 and 15 give 3.
  // Neither end may have stopped, as its year would then be zeros.
  calc::Extended swing = 0;
  for (const Point* end : {&row.at_low, &row.at_high}) {
    const calc::Extended change =
        calc::Abs(end->year[calc::kProfitabilityResult] - base.year[calc::kProfitabilityResult]);
    if (change > swing) swing = change;
  }
  return swing;
}

bool Stopped(const SensitivityRow& row) { return row.at_low.stop || row.at_high.stop; }

// An end's value as a cell: the figure for a key of one, nothing for the twelve together.
std::string ValueCell(const FigureKey& key, const TypedValues& typed) {
  // The key for all twelve shares has no single value to show, but its empty cell still holds the
  // column.
  return key.count == 1 ? NumberCell(typed[key.first]) : std::string();
}

std::string PercentText(calc::Real percent, bool up) {
  return std::string(up ? "+" : "-") + NumberCell(percent) + " %";
}

std::vector<std::string> Heading(calc::Real percent) {
  std::vector<std::string> heading = {Utf8("Показатель"_cp866), Utf8("Ключ"_cp866),
                                      Utf8("Значение"_cp866),
                                      Utf8("Значение при "_cp866) + PercentText(percent, false),
                                      Utf8("Значение при "_cp866) + PercentText(percent, true)};
  // The order here is the one Cells follows: for each result the value at the low and high end,
  // then the change at the low and high end. A column added or moved in one must be changed in the
  // other.
  for (const calc::YearResult& result : calc::kYearResults)
    for (bool change : {false, true})
      for (bool up : {false, true})
        heading.push_back(Utf8(change ? "Изменение: "_cp866 : ""_cp866) + Utf8(result.heading) +
                          Utf8(" при "_cp866) + PercentText(percent, up));
  heading.push_back(Utf8("Код"_cp866));
  heading.push_back(Utf8("Остановка"_cp866));
  return heading;
}

std::vector<std::string> Cells(const StartingSet& start, const Point& base,
                               const SensitivityRow& row) {
  std::vector<std::string> cells = {Utf8(FigureName(row.key)), std::string(row.key.key),
                                    ValueCell(row.key, start.typed), ValueCell(row.key, row.low),
                                    ValueCell(row.key, row.high)};
  const Point* ends[] = {&row.at_low, &row.at_high};
  for (std::size_t r = 0; r < calc::kYearResults.size(); ++r)
    for (bool change : {false, true})
      for (const Point* end : ends)
        cells.push_back(end->stop ? std::string()
                        : change  ? NumberCell(end->year[r] - base.year[r])
                                  : NumberCell(end->year[r]));
  // If both ends stopped, the low one is reported; a code of 0 with no place means that both were
  // calculated.
  const Point* stopped = row.at_low.stop ? &row.at_low : row.at_high.stop ? &row.at_high : nullptr;
  cells.push_back(std::to_string(stopped ? stopped->stop->code : 0));
  cells.push_back(stopped ? stopped->stop->place : std::string());
  return cells;
}

}  // namespace

std::vector<SensitivityRow> Sensitivity(const StartingSet& start, calc::Real percent) {
  // A percent of 10 gives a share of 0.1 and factors of 0.9 and 1.1, so a figure of 200 is tried
  // at 180 and 220.
  const calc::Extended share = percent / 100;
  const Point base = Evaluate(start, start.typed);
  std::vector<SensitivityRow> rows;
  for (const FigureKey& key : FigureKeys()) {
    // The reference holds only until the next emplace_back, which may move the rows, so it is
    // taken afresh on every turn.
    SensitivityRow& row = rows.emplace_back();
    row.key = key;
    row.low = Moved(start.typed, key, 1 - share);
    row.high = Moved(start.typed, key, 1 + share);
    row.at_low = Evaluate(start, row.low);
    row.at_high = Evaluate(start, row.high);
  }
  // The sort is stable, so rows with equal swings, and the stopped rows among themselves, keep the
  // order of FigureKeys.
  std::stable_sort(rows.begin(), rows.end(), [&](const SensitivityRow& a, const SensitivityRow& b) {
    if (Stopped(a) != Stopped(b)) return Stopped(b);
    // Both rows are stopped or neither is by this point. Testing a alone therefore keeps Swing off
    // a stopped row, and two stopped rows compare as equal.
    return !Stopped(a) && Swing(a, base) > Swing(b, base);
  });
  return rows;
}

void WriteSensitivity(const StartingSet& start, calc::Real percent,
                      const std::vector<SensitivityRow>& rows) {
  // Calculated again because the rows carry only their two ends, and the changes are counted from
  // the base.
  const Point base = Evaluate(start, start.typed);
  const std::vector<std::string> heading = Heading(percent);
  store::File csv;
  BeginCsv(csv, kSensitivityCsv, heading);
  for (const SensitivityRow& row : rows) WriteCsvRow(csv, Cells(start, base, row));
  store::CloseFile(csv);

  store::File page;
  BeginPage(page, kSensitivityHtml, Utf8("Что важнее всего"_cp866));
  std::string about = Utf8("Исходный набор: "_cp866) + start.path;
  if (!base.stop)
    about += ", " + Utf8(calc::kYearResults[calc::kProfitabilityResult].heading) + " " +
             NumberCell(base.year[calc::kProfitabilityResult]);
  store::WriteTextLine(page, "<p>" + Escaped(about + ".") + "</p>");
  std::vector<TornadoRow> bars;
  for (const SensitivityRow& row : rows) {
    TornadoRow& bar = bars.emplace_back();
    bar.label = Utf8(FigureName(row.key));
    // The bar already has its label, so the row still appears in the chart, only without bars.
    if (base.stop) continue;
    if (!row.at_low.stop)
      bar.low = row.at_low.year[calc::kProfitabilityResult] - base.year[calc::kProfitabilityResult];
    if (!row.at_high.stop)
      bar.high =
          row.at_high.year[calc::kProfitabilityResult] - base.year[calc::kProfitabilityResult];
  }
  store::WriteTextLine(
      page, TornadoChart(Utf8("Изменение: "_cp866) +
                             Utf8(calc::kYearResults[calc::kProfitabilityResult].heading),
                         Utf8("при "_cp866) + PercentText(percent, false),
                         Utf8("при "_cp866) + PercentText(percent, true), bars));
  store::WriteTextLine(page, "<table border=\"1\">");
  std::vector<std::string> cells;
  // BeginCsv made its own fields from this heading; the page needs the same raw texts escaped for
  // HTML instead.
  for (const std::string& cell : heading) cells.push_back(Escaped(cell));
  store::WriteTextLine(page, HtmlRow("th", cells));
  for (const SensitivityRow& row : rows) {
    cells = Cells(start, base, row);
    // HtmlRow does not escape, so it has to be done here, before the cells are joined with tags.
    for (std::string& cell : cells) cell = Escaped(cell);
    store::WriteTextLine(page, HtmlRow("td", cells));
  }
  store::WriteTextLine(page, "</table>");
  EndPage(page);
}

}  // namespace whatif
