/*
 * Takes one figure through a range of values, evaluates the starting set at each, and writes the
 * outcome as a CSV table and an HTML page. The rows are computed first and then handed to the
 * writer, which draws both tables from the same heading and cell builders, so their columns agree.
 * The charts read the points directly. The writer evaluates the starting set once more, unchanged,
 * for the mark on the charts.
 */
#include "whatif/sweep.h"

#include <string>

#include "platform/text/codepage.h"
#include "whatif/page.h"
#include "whatif/svg_chart.h"

namespace whatif {
namespace {

// The order here must match that of Cells: figure, results, code, place. A column added to one
// needs its twin in the other.
std::vector<std::string> Heading(const FigureKey& key) {
  std::vector<std::string> heading = {Utf8(FigureName(key))};
  for (const calc::YearResult& result : calc::kYearResults) heading.push_back(Utf8(result.heading));
  heading.push_back(Utf8("Код"_cp866));
  heading.push_back(Utf8("Остановка"_cp866));
  return heading;
}

// A row's cells: the value, the results (none for a point that stopped), the code and the place.
std::vector<std::string> Cells(const SweepRow& row) {
  std::vector<std::string> cells = {NumberCell(row.value)};
  for (const calc::Extended& value : row.point.year)
    cells.push_back(row.point.stop ? std::string() : NumberCell(value));
  // Code 0 with an empty place stands for a point that ran to its end.
  cells.push_back(std::to_string(row.point.stop ? row.point.stop->code : 0));
  cells.push_back(row.point.stop ? row.point.stop->place : std::string());
  return cells;
}

// The starting set lies on the sweep's line only when every figure of the key has one value.
std::optional<calc::Real> StartingValue(const StartingSet& start, const FigureKey& key) {
  // With figures 5, 5, 7 under the key the third differs from the first, so there is no value to
  // mark.
  for (std::size_t i = key.first; i < key.first + key.count; ++i)
    if (!calc::SameBits(start.typed[i], start.typed[key.first])) return std::nullopt;
  return start.typed[key.first];
}

}  // namespace

std::vector<SweepRow> Sweep(const StartingSet& start, const FigureKey& key, calc::Real from,
                            calc::Real to, int steps) {
  std::vector<SweepRow> rows;
  rows.reserve(static_cast<std::size_t>(steps));
  const calc::Extended span = to - from;
  for (int i = 0; i < steps; ++i) {
    // The ends are taken as given, not computed, so rounding can't move them. Between them, 10 to
    // 20 in 5 steps gives at i = 1 the value 10 + 10 * 1 / 4 = 12.5.
    calc::Real value = i == steps - 1 ? to : from;
    if (i > 0 && i < steps - 1)
      if (const std::optional<calc::Real> between =
              calc::RoundToReal(from + span * i / (steps - 1)))
        value = *between;
    rows.push_back({value, Evaluate(start, WithValue(start.typed, key, value))});
  }
  return rows;
}

// Needs at least one row, as the page's opening line reads the first and the last.
void WriteSweep(const StartingSet& start, const FigureKey& key, const std::vector<SweepRow>& rows) {
  const std::vector<std::string> heading = Heading(key);
  store::File csv;
  BeginCsv(csv, kSweepCsv, heading);
  for (const SweepRow& row : rows) WriteCsvRow(csv, Cells(row));
  store::CloseFile(csv);

  const std::string name = Utf8(FigureName(key));
  store::File page;
  BeginPage(page, kSweepHtml, Utf8("Перебор: "_cp866) + name);
  store::WriteTextLine(
      page, "<p>" +
                Escaped(Utf8("Исходный набор: "_cp866) + start.path + ", " + std::string(key.key) +
                        " " + Utf8("от "_cp866) + NumberCell(rows.front().value) +
                        Utf8(" до "_cp866) + NumberCell(rows.back().value) + ", " +
                        std::to_string(rows.size()) + Utf8(" значений."_cp866)) +
                "</p>");
  const std::optional<calc::Real> at = StartingValue(start, key);
  const Point base = Evaluate(start, start.typed);
  for (std::size_t r = 0; r < calc::kYearResults.size(); ++r) {
    ChartLine line;
    for (const SweepRow& row : rows) {
      line.x.push_back(row.value);
      // A stopped point still adds an entry, which keeps x and y the same length and leaves a gap
      // in the line.
      line.y.push_back(row.point.stop ? std::nullopt
                                      : std::optional<calc::Extended>(row.point.year[r]));
    }
    std::optional<ChartMark> mark;
    // No mark when the key's figures differ or the starting set itself stops, as there is then no
    // single x or no result to place it at.
    if (at && !base.stop) mark = ChartMark{*at, base.year[r], Utf8("исходный набор"_cp866)};
    store::WriteTextLine(
        page, LineChart(Utf8(calc::kYearResults[r].heading), name, {std::move(line)}, mark));
  }
  store::WriteTextLine(page, "<table border=\"1\">");
  std::vector<std::string> cells;
  for (const std::string& cell : heading) cells.push_back(Escaped(cell));
  store::WriteTextLine(page, HtmlRow("th", cells));
  for (const SweepRow& row : rows) {
    cells = Cells(row);
    // Escaped for the page only; the CSV rows take the cells as they are.
    for (std::string& cell : cells) cell = Escaped(cell);
    store::WriteTextLine(page, HtmlRow("td", cells));
  }
  store::WriteTextLine(page, "</table>");
  EndPage(page);
}

}  // namespace whatif
