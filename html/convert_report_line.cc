#include "html/convert_report_line.h"

#include "html/convert_letters.h"

namespace html {
namespace {

constexpr std::size_t kShortString = 255;

void CutToShortString(std::string& text) {
  if (text.size() > kShortString) text.resize(kShortString);
}

// The line as its left side (up to and including the first "=") and right side (the rest).
struct Sides {
  std::string left, right;
  std::string Whole() const { return left + right; }
};

Sides Split(const std::string& line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return {"", line};
  return {line.substr(0, equals + 1), line.substr(equals + 1)};
}

// Step 1: points become commas until the dot of a formula number or a final full stop.
void DecimalCommas(std::string& right) {
  for (std::size_t i = right.find('.'); i != std::string::npos; i = right.find('.', i + 1)) {
    const bool formula_number = i + 2 < right.size() && right[i + 2] == ')';
    if (formula_number || i + 1 == right.size()) return;
    right[i] = ',';
  }
}

// Step 2: a zero value disappears where it starts what is left to scan or follows "+" or "=".
void DeleteZeroValues(std::string& right) {
  static constexpr std::string_view kZero = "0,000";
  std::size_t from = 0;
  for (std::size_t p; (p = right.find(kZero, from)) != std::string::npos;) {
    if (p == from || right[p - 1] == '+' || right[p - 1] == '=') {
      right.erase(p, kZero.size());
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

// Step 4, one pass: a "0" before follower (0 for the line's end) that is the second or third
// decimal digit goes. Positions count in the whole line, whose left side holds no comma.
void TrimZerosBefore(Sides& sides, char follower) {
  std::string& right = sides.right;
  const std::size_t offset = sides.left.size();
  const auto is_comma = [&](std::size_t i, std::size_t back) {
    const std::size_t at = offset + i;
    if (at < back) return false;  // before the start of the line
    const std::size_t j = at - back;
    return (j < offset ? sides.left[j] : right[j - offset]) == ',';
  };
  std::size_t from = 0;
  for (;;) {
    std::size_t zero;
    if (follower == '\0') {
      if (right.empty() || right.back() != '0') return;
      zero = right.size() - 1;
    } else {
      const char pattern[] = {'0', follower};
      zero = right.find(std::string_view(pattern, 2), from);
      if (zero == std::string::npos) return;
    }
    if (is_comma(zero, 3) || is_comma(zero, 2)) {
      right.erase(zero, 1);  // and search again from where this search began
    } else if (follower == '\0') {
      return;
    } else {
      from = zero + 2;
    }
  }
}

void TrimTrailingZeros(Sides& sides) {
  for (char follower : {'+', '|', '\0', ')', '%', '*', '-', '/', '\t', '='})
    TrimZerosBefore(sides, follower);
}

// Step 5: "expression=result" where the result holds the expression keeps the result only.
void DropExpressionEqualToResult(std::string& line) {
  const Sides sides = Split(line);
  const std::size_t equals = sides.right.find('=');
  if (equals == std::string::npos || equals == 0) return;
  const std::string expression = sides.right.substr(0, equals);
  const std::string result = sides.right.substr(equals + 1);
  if (result.find(expression) != std::string::npos) line = sides.left + result;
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

  Sides sides = Split(line);
  DecimalCommas(sides.right);
  DeleteZeroValues(sides.right);
  line = sides.Whole();
  TidySigns(line);
  sides = Split(line);
  TrimTrailingZeros(sides);
  line = sides.Whole();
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
