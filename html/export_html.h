// The HTML page writer: the report read back and written as index.html into the output folder.
#pragma once

#include <string>

#include "platform/files/files.h"

namespace html {

// The output folder of the page and the charts: "Экономик" in the user's documents folder, or
// the folder given with -o (platform::OutputFolder decides).
std::string OutputDirectory();

// Reads the report from its first line to its end through ReportFile and writes
// OutputDirectory()/index.html in cp1251, as one file of the output set.
void ExportHtml(platform::File& ReportFile);

}  // namespace html
