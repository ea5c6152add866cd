// The input dialogue: asks for every source figure on the console and stores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/real.h"

namespace input {

// Asks the 27 source figures in their order and stores them in the indicator set. A person at
// the keyboard gets a line that is not one number back, with a hint and the same prompt; figures
// from a file or a pipe stop the run there.
void InputDialogue();

// A Russian text of the dialogue in both forms the run writes it: cp866 inside, UTF-8 in
// figures.txt. Both come from one literal, so the file's names are not converted on every run.
struct Wording {
  std::string_view cp866;
  std::string_view utf8;
};

// Each figure as it was read, in order, and its Russian name: what it is and, for a series, the
// month of the figure ("Ввод оборудования" and 3 for "Ввод оборудования, март").
struct TypedFigure {
  std::string text;
  Wording what;
  int month = 0;  // 1 to 12; 0 for a figure of its own
};
extern std::vector<TypedFigure> TypedFigures;

// The figure's Russian name (cp866), its month's name after a comma for a series.
std::string FigureName(const TypedFigure& figure);

// The name of the figures file in the output folder.
inline constexpr std::string_view kFiguresName = "figures.txt";

// The figures file: the input of this run in the form the program reads, as one file of the
// output set.
void WriteFiguresFile(std::string_view path, int page_width);

// Reads one number from the console's line input: blanks, control characters and empty lines are
// skipped, the next run of non-blank characters (of at most 64) must be a number, and the rest of
// its line is dropped. Error stops: 106 not a number, 205 too large, 100 input ended.
void ReadNumber(calc::Real& target, std::string_view place);

// A line typed as a Russian user types a number: a decimal comma as well as a point, and the
// whole part's thousands in groups of three parted by a blank or a no-break space ("1 200,5"),
// blanks around it. The same number in the program's own form ("1200.5"), or nothing when the line
// is not one number of that form.
std::optional<std::string> TypedNumberText(std::string_view line);

// Whether text is, as a whole, a number: an optional sign, digits with an optional point (at least
// one digit), an optional exponent of "E" or "e", an optional sign and digits.
bool IsNumberText(std::string_view text);

}  // namespace input
