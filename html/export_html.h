// The HTML page writer: "Exit.txt" read back and written as index.html into the output folder.
#pragma once

#include <string>

namespace html {

// The output folder of the page and the charts: "Экономик" in the user's documents folder,
// $HOME/Documents/Экономик (a path in the operating system's UTF-8).
std::string OutputDirectory();

// Reads "Exit.txt", writes OutputDirectory()/index.html in cp1251 and deletes "Exit.txt". Creates
// the documents folder and the output folder when missing; a failure to create them is ignored.
void ExportHtml();

}  // namespace html
