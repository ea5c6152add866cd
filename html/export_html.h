// The HTML page writer: the page made from the report's lines as the report writes them, and
// written as index.html into the output folder once the report is whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "html/page_lines.h"

namespace html {

// The page's name in the output folder.
inline constexpr std::string_view kPageName = "index.html";

// The page being made: its bytes so far in cp1251, held until WritePage.
struct Page {
  std::string bytes;
  std::size_t report_lines = 0;  // taken so far: the first is the unit heading
  PageLines lines;
};

// The page's head, for the page width of the indicator set.
void BeginPage(Page& page);
// The next line of the report, without its line end.
void AddReportLine(Page& page, std::string_view report_line);
// The page's end, and the page written as kPageName in the output folder, as one file of the
// output set. Its file is made only now, after the report's, so that a failure to make it leaves
// the whole report behind as before.
void WritePage(Page& page);

}  // namespace html
