/*
 * Writes the CSV files and HTML pages into a store::File that the caller owns. BeginCsv or
 * BeginPage must come first, since it creates the file under its output path and writes the head.
 * Rows and body lines follow. EndPage also closes the file, while a CSV file is left for its
 * caller to close.
 */
#include "whatif/page.h"

#include "batch/rows.h"
#include "batch/summary.h"
#include "platform/text/codepage.h"
#include "report/indicators_csv.h"
#include "store/output_folder.h"

namespace whatif {

std::string Utf8(std::string_view cp866) { return platform::Cp866ToUtf8(cp866); }

// The heading is taken as plain text and made into CSV fields here, unlike the cells given to
// WriteCsvRow.
void BeginCsv(store::File& file, std::string_view name, const std::vector<std::string>& heading) {
  store::CreateOutput(file, store::OutputPath(name));
  store::WriteBytes(file, platform::kUtf8ByteOrderMark);
  std::vector<std::string> cells;
  for (const std::string& cell : heading) cells.push_back(TextCell(cell));
  WriteCsvRow(file, cells);
}

// Joins the cells just as they come, with no quoting of its own.
void WriteCsvRow(store::File& file, const std::vector<std::string>& cells) {
  std::string line;
  // The separator goes before a cell, not after it, so an empty cell keeps its column: "a", "" and
  // "b" give a;;b.
  for (std::size_t i = 0; i < cells.size(); ++i) (line += i == 0 ? "" : ";") += cells[i];
  store::WriteBytes(file, line += store::kLineEnd);
}

std::string TextCell(std::string_view utf8) { return batch::CsvField(utf8); }

std::string NumberCell(calc::Extended value) { return report::CsvNumber(value); }

void BeginPage(store::File& file, std::string_view name, std::string_view title) {
  store::CreateOutput(file, store::OutputPath(name));
  store::WriteTextLine(file, "<!DOCTYPE html>");
  store::WriteTextLine(file, "<html lang=\"ru\"><head><meta charset=\"utf-8\">");
  store::WriteTextLine(file, "<title>ekonomik: " + Escaped(title) + "</title>");
  store::WriteTextLine(file,
                       "<style>td{text-align:right}td:first-child{text-align:left}"
                       "svg{display:block;margin:1em 0}</style></head><body>");
  store::WriteTextLine(file, "<h1>" + Escaped(title) + "</h1>");
}

void EndPage(store::File& file) {
  store::WriteTextLine(file, "</body></html>");
  store::CloseFile(file);
}

std::string HtmlRow(std::string_view tag, const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells)
    row.append("<").append(tag).append(">").append(cell).append("</").append(tag).append(">");
  return row + "</tr>";
}

std::string Escaped(std::string_view utf8) { return batch::HtmlEscaped(batch::ShownText(utf8)); }

}  // namespace whatif
