// Figures read without a person: from a file of the program's own form, or from a list of lines,
// through the same dialogue that reads them from the keyboard, so that what is stored is what a
// run given them stores.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace input {

// Runs the dialogue on these lines (cp866), one figure a line, with nothing shown; its error stops
// are a run's (106 for a line that is no number, 100 when the lines end too soon).
void ReadFigureLines(const std::vector<std::string>& lines);

// Reads a figures file (figures.txt, or one written like it) as "ekonomik FILE" reads it: the
// browser key from the first line, then the dialogue, each line taken from UTF-8. The figures are
// in the indicator set and TypedFigures afterwards. Returns the browser key.
int ReadFiguresFile(std::string_view path);

// The Russian names of the figures in the dialogue's order (cp866), as figures.txt writes them.
// Leaves the indicator set and TypedFigures as they were.
const std::vector<std::string>& FigureNames();

}  // namespace input
