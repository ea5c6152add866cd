#include "html/convert_report_line.h"

#include "html/convert_letters.h"

namespace html {
namespace {

void CutToShortString(std::string& text) {
  if (text.size() > kShortString) text.resize(kShortString);
}

// Where the right side begins: after the first "=", or at the start of a line without one.
// The left side, up to and including that "=", is left alone by steps 1, 2 and 4.
std::size_t RightSide(const std::string& line) {
  const std::size_t equals = line.find('=');
  return equals == std::string::npos ? 0 : equals + 1;
}

// Step 1: points become commas until the dot of a formula number or a final full stop.
void DecimalCommas(std::string& line) {
  for (std::size_t i = line.find('.', RightSide(line)); i != std::string::npos;
       i = line.find('.', i + 1)) {
    const bool formula_number = i + 2 < line.size() && line[i + 2] == ')';
    if (formula_number || i + 1 == line.size()) return;
    line[i] = ',';
  }
}

// The first pattern at or after from, looked for by its character at index rare, far rarer in a
// report line than the "0" each pattern here begins with, which would stop a search at every
// zero of every number.
std::size_t FindByRarer(std::string_view line, std::string_view pattern, std::size_t rare,
                        std::size_t from) {
  for (std::size_t r = line.find(pattern[rare], from + rare); r != std::string_view::npos;
       r = line.find(pattern[rare], r + 1))
    if (line.substr(r - rare).starts_with(pattern)) return r - rare;
  return std::string_view::npos;
}

// Step 2: a zero value disappears where it starts what is left to scan or follows "+" or "=".
void DeleteZeroValues(std::string& line) {
  static constexpr std::string_view kZero = "0,000";
  std::size_t from = RightSide(line);
  for (std::size_t p; (p = FindByRarer(line, kZero, 1, from)) != std::string::npos;) {
    if (p == from || line[p - 1] == '+' || line[p - 1] == '=') {
      line.erase(p, kZero.size());
      from = p;
    } else {
      from = p + kZero.size();
    }
  }
}

// Step 3, one rule: until the text is gone or stands at the line's first character.
void ApplySignRule(std::string& line, std::string_view text, std::size_t deleted_offset) {
  for (std::size_t p; (p = line.find(text)) != std::string::npos && p != 0;)
    line.erase(p + deleted_offset, 1);
}

void TidySigns(std::string& line) {
  ApplySignRule(line, "+-", 0);
  ApplySignRule(line, "++", 0);
  ApplySignRule(line, "=+", 1);
  ApplySignRule(line, "+=", 0);
}

// Step 4, one pass: a "0" of the right side (from right on) before follower ('\0' for the line's
// end) goes when it is the second or third digit after a decimal comma. Before the line's start
// is no comma.
void TrimZerosBefore(std::string& line, std::size_t right, char follower) {
  const auto comma_before = [&](std::size_t zero, std::size_t back) {
    return zero >= back && line[zero - back] == ',';
  };
  std::size_t from = right;
  for (;;) {
    std::size_t zero;
    if (follower == '\0') {
      if (line.size() <= right || line.back() != '0') return;
      zero = line.size() - 1;
    } else {
      const char pattern[] = {'0', follower};
      zero = FindByRarer(line, std::string_view(pattern, 2), 1, from);
      if (zero == std::string::npos) return;
    }
    if (comma_before(zero, 3) || comma_before(zero, 2)) {
      line.erase(zero, 1);  // and search again from where this search began
    } else if (follower == '\0') {
      return;
    } else {
      from = zero + 2;
    }
  }
}

// Only the right side loses characters here, so where it begins stays put.
void TrimTrailingZeros(std::string& line) {
  const std::size_t right = RightSide(line);
  for (char follower : {'+', '|', '\0', ')', '%', '*', '-', '/', '\t', '='})
    TrimZerosBefore(line, right, follower);
}

// Step 5: "expression=result" where the result holds the expression keeps the result only.
void DropExpressionEqualToResult(std::string& line) {
  const std::size_t right = RightSide(line);
  const std::size_t equals = line.find('=', right);
  if (equals == std::string::npos || equals == right) return;
  const std::string_view expression = std::string_view(line).substr(right, equals - right);
  if (std::string_view(line).substr(equals + 1).find(expression) != std::string_view::npos)
    line.erase(right, equals + 1 - right);
}

// Step 6: spaces before the tab up to page_width characters, then the tab goes.
void PadToPageWidth(std::string& line, std::size_t page_width) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string::npos) return;
  if (line.size() < page_width) line.insert(tab, page_width - line.size(), ' ');
  line.erase(line.find('\t'), 1);
}

// Step 7: double spaces give way until the formula number's "(" is in column page_width - 6.
void AlignFormulaNumber(std::string& line, std::size_t page_width) {
  const std::size_t last = std::min(line.size(), page_width);
  const std::size_t paren = std::string_view(line).substr(0, last).rfind('(');
  if (paren == std::string::npos) return;
  const std::size_t q = paren + 1;  // its column, counted from 1
  if (q + 6 <= page_width) return;
  for (std::size_t n = q + 6 - page_width; n > 0; --n) {
    const std::size_t pair = line.find("  ");
    if (pair == std::string::npos) return;
    line.erase(pair, 1);
  }
}

}  // namespace

std::optional<std::string> ConvertReportLine(std::string_view report_line, int page_width) {
  const std::size_t width = static_cast<std::size_t>(page_width);
  std::string line(report_line.substr(0, kShortString));
  DecimalCommas(line);
  DeleteZeroValues(line);
  TidySigns(line);
  TrimTrailingZeros(line);
  DropExpressionEqualToResult(line);
  PadToPageWidth(line, width);
  AlignFormulaNumber(line, width);
  ConvertLettersInPlace(line);

  if (!line.empty() && line.back() == '.') {
    std::string heading = "\r<h5>" + line + "</h5>";
    CutToShortString(heading);
    return heading;
  }
  if (line.find('=') == std::string::npos) return std::nullopt;
  return line;
}

}  // namespace html
