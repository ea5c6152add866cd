// The HTML page writer: the report read back and written as index.html into the output folder.
#pragma once

#include <string_view>

#include "store/files.h"

namespace html {

// The page's name in the output folder.
inline constexpr std::string_view kPageName = "index.html";

// Reads the report from its first line to its end through ReportFile and writes the page
// kPageName in the output folder in cp1251, as one file of the output set.
void ExportHtml(store::File& ReportFile);

}  // namespace html
