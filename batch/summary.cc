/*
 * Turns the batch's sets into two tables with the same rows, one separated by semicolons and one
 * in HTML. FinishSet has to come first for a set, since both writers skip a set that is not done
 * and take the year's values it stored. The figures and results pass through the shared
 * calc::IndicatorSet, so sets have to be finished one at a time. A set whose code is not 0 keeps
 * its row, with the year's cells empty.
 */
#include "batch/summary.h"

#include "app/driver.h"
#include "batch/figures.h"
#include "calc/compute_indicators.h"
#include "platform/text/codepage.h"
#include "report/indicators_csv.h"
#include "store/files.h"
#include "store/output_folder.h"

namespace batch {
namespace {

// The row's own problem comes before the status: a row that was never run still has status 0 and
// would otherwise read as made.
std::string StatusText(const BatchSet& set) {
  if (!set.row.problem.empty()) return set.row.problem;
  if (set.status == 0) return "готово";
  return "остановлен с кодом " + std::to_string(set.status);
}

// The HTML table splits this same string, so a fixed column added here needs its cell in both row
// writers.
std::string SummaryHeading() {
  std::string heading = "Строка;Имя;Код;Состояние";
  for (const calc::YearResult& result : calc::kYearResults)
    heading.append(";").append(platform::Cp866ToUtf8(result.heading));
  return heading;
}

void WriteSummaryCsv(const std::vector<BatchSet>& sets) {
  store::File file;
  store::CreateOutput(file, store::OutputPath(kSummaryCsv));
  // The byte order mark lets a spreadsheet recognise the text as UTF-8.
  store::WriteTextLine(file, std::string(platform::kUtf8ByteOrderMark) + SummaryHeading());
  for (const BatchSet& set : sets) {
    if (!set.done) continue;
    const int code = CodeOf(set);
    std::string line = std::to_string(set.line) + ";" + CsvField(ShownText(set.row.name)) + ";" +
                       std::to_string(code) + ";" + CsvField(ShownText(StatusText(set)));
    // A failed set still gets its separators, so its line has as many fields as the heading.
    for (const calc::Extended& value : set.year)
      line.append(";").append(code == 0 ? report::CsvNumber(value) : std::string());
    store::WriteTextLine(file, line);
  }
  store::CloseFile(file);
}

// Cells go in as they are, since one may hold a link; callers escape the text themselves.
std::string HtmlCells(std::string_view tag, const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells)
    row.append("<").append(tag).append(">").append(cell).append("</").append(tag).append(">");
  return row + "</tr>";
}

void WriteSummaryHtml(const std::vector<BatchSet>& sets) {
  store::File file;
  store::CreateOutput(file, store::OutputPath(kSummaryHtml));
  store::WriteTextLine(file, "<!DOCTYPE html>");
  store::WriteTextLine(file, "<html lang=\"ru\"><head><meta charset=\"utf-8\">");
  store::WriteTextLine(file, "<title>ekonomik: сводка</title></head><body>");
  store::WriteTextLine(file, "<table border=\"1\">");
  // Split first, escaped after: an entity such as &amp; ends in the very semicolon that separates
  // the fields.
  std::vector<std::string> heading = SplitFields(SummaryHeading());
  for (std::string& cell : heading) cell = HtmlEscaped(cell);
  store::WriteTextLine(file, HtmlCells("th", heading));
  for (const BatchSet& set : sets) {
    if (!set.done) continue;
    const int code = CodeOf(set);
    // The link is built from the raw name, as the folder is called, and only the visible text from
    // the shown one. Set "a" links to "a/" and the first output's name, relative to the summary.
    std::string name = HtmlEscaped(ShownText(set.row.name));
    if (code == 0)
      name = "<a href=\"" + UrlEncoded(set.row.name) + "/" +
             std::string(app::Outputs().front().name) + "\">" + name + "</a>";
    std::vector<std::string> cells = {std::to_string(set.line), name, std::to_string(code),
                                      HtmlEscaped(ShownText(StatusText(set)))};
    for (const calc::Extended& value : set.year)
      cells.push_back(code == 0 ? report::CsvNumber(value) : std::string());
    store::WriteTextLine(file, HtmlCells("td", cells));
  }
  store::WriteTextLine(file, "</table></body></html>");
  store::CloseFile(file);
}

}  // namespace

// Works byte by byte: a space becomes %20, and the two UTF-8 bytes D0 AF become %D0%AF.
std::string UrlEncoded(std::string_view name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  for (char c : name) {
    // Where char is signed, a byte above 127 is negative and would index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

// One pass over the source, so the & of an entity just added is not escaped again.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

void FinishSet(BatchSet& set) {
  if (set.status == 0) {
    // The order matters: each call works on what the one before left in the shared state.
    ReadFigures(set.row.figures);
    calc::ComputeIndicators();
    set.year = calc::YearResults(calc::IndicatorSet);
  }
  // Set for a failed run too, so that it is listed with its code.
  set.done = true;
}

// Gives 0 only when both are 0: row code 0 with status 129 gives 129.
int CodeOf(const BatchSet& set) { return set.row.code ? set.row.code : set.status; }

void WriteSummary(const std::vector<BatchSet>& sets) {
  WriteSummaryCsv(sets);
  WriteSummaryHtml(sets);
  // One commit after both files are closed, so that they appear together.
  store::CommitOutputs();
}

}  // namespace batch
