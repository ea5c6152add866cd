// One line of the formula report turned into one line of the page's preformatted block.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace html {

// A short string: at most 255 characters; a longer text is cut to its first 255.
inline constexpr std::size_t kShortString = 255;

// Decimal commas, no superfluous zeros, no zero terms, tidied signs, the formula number in column
// page_width - 6, letters in cp1251; a month heading becomes a small heading after a carriage
// return. No page line for a line without "=" that does not end in ".".
std::optional<std::string> ConvertReportLine(std::string_view line, int page_width);

// The same in the line's own storage: the line becomes the page line, and the result says whether
// it is one (when it is none, what is left in line is of no use).
bool ConvertReportLineInPlace(std::string& line, int page_width);

}  // namespace html
