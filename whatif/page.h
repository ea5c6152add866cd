// The files of the questions: a CSV file in the convention of indicators.csv and an HTML page in
// UTF-8 as the batch's summary is, each one of the output set, put in place by its commit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "store/files.h"

namespace whatif {

// A text of the program (cp866) as these files hold it.
std::string Utf8(std::string_view cp866);

// A CSV file: UTF-8 with a byte-order mark, ";" between fields. Text cells pass through
// TextCell, so that none is taken for a formula; numbers through NumberCell (a decimal comma, the
// fewest digits that give the stored number back).
void BeginCsv(store::File& file, std::string_view name, const std::vector<std::string>& heading);
void WriteCsvRow(store::File& file, const std::vector<std::string>& cells);
std::string TextCell(std::string_view utf8);
std::string NumberCell(calc::Extended value);

// An HTML page with its title (UTF-8) as its heading; the body is written between.
void BeginPage(store::File& file, std::string_view name, std::string_view title);
void EndPage(store::File& file);
// A table row of th or td cells, each already HTML.
std::string HtmlRow(std::string_view tag, const std::vector<std::string>& cells);
// The text as valid UTF-8 without controls (batch::ShownText), escaped for HTML.
std::string Escaped(std::string_view utf8);

}  // namespace whatif
