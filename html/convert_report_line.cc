#include "html/convert_report_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "html/convert_letters.h"

namespace html {
namespace {

void CutToShortString(std::string& text) {
  if (text.size() > kShortString) text.resize(kShortString);
}

// Where the right side begins: after the first "=", or at the start of a line without one.
// The left side, up to and including that "=", is left alone by steps 1, 2, 4 and 5.
std::size_t RightSide(const std::string& line) {
  const std::size_t equals = line.find('=');
  return equals == std::string::npos ? 0 : equals + 1;
}

// The places of the commas step 1 makes, in order.
struct Commas {
  std::array<std::uint8_t, kShortString> at;
  std::size_t count = 0;
};

// Step 1, one point at the place dot: false when it is the dot of a formula number or a final full
// stop, which ends the scan; otherwise it becomes a comma.
bool TurnPoint(std::string& line, std::size_t dot, Commas& made) {
  const bool formula_number = dot + 2 < line.size() && line[dot + 2] == ')';
  if (formula_number || dot + 1 == line.size()) return false;
  line[dot] = ',';
  made.at[made.count++] = static_cast<std::uint8_t>(dot);
  return true;
}

// The bytes of eight equal to c, read as a little-endian word: the top bit of each such byte.
// Adding 0x7F to a byte's low seven bits carries into its top bit unless they are all zero, and
// no byte's sum carries into the next.
std::uint64_t BytesEqual(const char* eight, char c) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t word;
  std::memcpy(&word, eight, sizeof word);
  const std::uint64_t x = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Step 1: points become commas until the dot of a formula number or a final full stop. The points
// are found eight bytes at a time: the line has few, and a search for each costs more than a look.
Commas DecimalCommas(std::string& line, std::size_t right) {
  Commas made;
  std::size_t i = right;
  for (; i + 8 <= line.size(); i += 8)
    for (std::uint64_t dots = BytesEqual(&line[i], '.'); dots != 0; dots &= dots - 1)
      if (!TurnPoint(line, i + static_cast<std::size_t>(std::countr_zero(dots)) / 8, made))
        return made;
  for (; i < line.size(); ++i)
    if (line[i] == '.' && !TurnPoint(line, i, made)) return made;
  return made;
}

constexpr std::string_view kZeroValue = "0,000";

// Step 2 on a zero value's place: whether it is deleted where it begins what is left to scan or
// follows "+" or "=".
bool DeletesZeroValue(const std::string& line, std::size_t at, std::size_t from) {
  return at == from || line[at - 1] == '+' || line[at - 1] == '=';
}

// The first pattern at or after from, looked for by its character at index rare, far rarer in a
// report line than the "0" a zero value begins with, which would stop a search at every
// zero of every number.
std::size_t FindByRarer(std::string_view line, std::string_view pattern, std::size_t rare,
                        std::size_t from) {
  for (std::size_t r = line.find(pattern[rare], from + rare); r != std::string_view::npos;
       r = line.find(pattern[rare], r + 1))
    if (line.substr(r - rare).starts_with(pattern)) return r - rare;
  return std::string_view::npos;
}

// Step 2: a zero value disappears where it starts what is left to scan or follows "+" or "=".
void DeleteZeroValues(std::string& line, std::size_t right) {
  std::size_t from = right;
  for (std::size_t p; (p = FindByRarer(line, kZeroValue, 1, from)) != std::string::npos;) {
    if (DeletesZeroValue(line, p, from)) {
      line.erase(p, kZeroValue.size());
      from = p;
    } else {
      from = p + kZeroValue.size();
    }
  }
}

// Step 2 where the right side had no comma before step 1: its commas are step 1's, and each
// "0,000" has one of them second. They are gone through in order, each place moved left by the
// zero values deleted before it; a deletion takes one comma with it and makes none.
void DeleteZeroValuesAtCommas(std::string& line, std::size_t right, const Commas& commas) {
  std::size_t from = right;
  std::size_t deleted = 0;
  for (std::size_t k = 0; k < commas.count; ++k) {
    const std::size_t p = commas.at[k] - deleted - 1;  // where its zero value would begin
    if (commas.at[k] < deleted + 1 + from ||
        !std::string_view(line).substr(p).starts_with(kZeroValue))
      continue;
    if (DeletesZeroValue(line, p, from)) {
      line.erase(p, kZeroValue.size());
      deleted += kZeroValue.size();
      from = p;
    } else {
      from = p + kZeroValue.size();
    }
  }
}

// Step 3, one rule: until the text is gone or stands at the line's first character. Deleting a
// character makes only the pair across it new, so no match can begin before the character ahead
// of the deleted one, and the search goes on from there.
void ApplySignRule(std::string& line, std::string_view text, std::size_t deleted_offset) {
  for (std::size_t p = line.find(text); p != std::string::npos && p != 0;
       p = line.find(text, p + deleted_offset - 1))
    line.erase(p + deleted_offset, 1);
}

struct SignRule {
  std::string_view text;
  std::size_t deleted_offset;
};
constexpr SignRule kSignRules[] = {{"+-", 0}, {"++", 0}, {"=+", 1}, {"+=", 0}};

// Which of the rules' texts the line holds, one bit each in rule order. Every text holds a "+"
// and a rule only deletes a "+": deleting it from "X+Y" makes the one pair "XY", which, when it is
// a rule's text, holds a "+" as X or Y, and so was in the line already as "X+" or "+Y". A text
// missing before step 3 never appears, and its rule can be left out.
// Each byte's rules, one bit each, where the byte stands after a "+" (side 1) or before one (side
// 0). The line's ends are no byte: '\0' holds no rule.
constexpr std::array<std::uint8_t, 256> SignRuleBits(std::size_t side) {
  std::array<std::uint8_t, 256> bits{};
  for (std::size_t k = 0; k < std::size(kSignRules); ++k) {
    const std::string_view text = kSignRules[k].text;
    if (text[1 - side] == '+') bits[static_cast<unsigned char>(text[side])] |= 1u << k;
  }
  return bits;
}

unsigned SignRulesHeld(std::string_view line) {
  static constexpr std::array<std::uint8_t, 256> kBefore = SignRuleBits(0);
  static constexpr std::array<std::uint8_t, 256> kAfter = SignRuleBits(1);
  unsigned held = 0;
  for (std::size_t plus = line.find('+'); plus != std::string_view::npos;
       plus = line.find('+', plus + 1)) {
    if (plus != 0) held |= kBefore[static_cast<unsigned char>(line[plus - 1])];
    if (plus + 1 != line.size()) held |= kAfter[static_cast<unsigned char>(line[plus + 1])];
  }
  return held;
}

void TidySigns(std::string& line) {
  // The rules held, lowest bit first: most lines hold none.
  for (unsigned held = SignRulesHeld(line); held != 0; held &= held - 1) {
    const SignRule& rule = kSignRules[std::countr_zero(held)];
    ApplySignRule(line, rule.text, rule.deleted_offset);
  }
}

// Step 4, in this order: the character after each number that loses zeros before it, '\0' for
// the line's end. The order counts: a deletion moves the zeros right of it nearer their comma.
constexpr char kFollowers[] = {'+', '|', '\0', ')', '%', '*', '-', '/', '\t', '='};

// Step 4: whether the "0" at zero is the second or third digit after a decimal comma. Before the
// line's start is no comma.
bool SecondOrThirdDecimal(const std::string& line, std::size_t zero) {
  return (zero >= 3 && line[zero - 3] == ',') || (zero >= 2 && line[zero - 2] == ',');
}

// Step 4, the pass of the line's end: its last "0" while it is such a decimal of the right side.
void TrimZerosAtEnd(std::string& line, std::size_t right) {
  while (line.size() > right && line.back() == '0' && SecondOrThirdDecimal(line, line.size() - 1))
    line.pop_back();
}

// Step 4, the pass of one follower, through its places from the left: the zeros of the right
// side right before one go from the last on while each is such a decimal. Each zero of a run looks
// only to its left, where nothing of the run is, so the run is judged whole before its zeros go
// together; and no run reaches back past the follower before it, which is no zero.
void TrimZerosBefore(std::string& line, std::size_t right, char follower) {
  for (std::size_t at = line.find(follower, right + 1); at != std::string::npos;
       at = line.find(follower, at + 1)) {
    std::size_t kept = at;  // the zeros [kept, at) go
    while (kept > right && line[kept - 1] == '0' && SecondOrThirdDecimal(line, kept - 1)) --kept;
    if (kept < at) {
      line.erase(kept, at - kept);
      at = kept;
    }
  }
}

// Each byte's bit: 1 << its index in kFollowers, 0 for a byte that follows no number ('\0' among
// them, as the line's end is no byte).
constexpr std::array<std::uint16_t, 256> FollowerBits() {
  std::array<std::uint16_t, 256> bits{};
  for (std::size_t k = 0; k < std::size(kFollowers); ++k)
    if (kFollowers[k] != '\0')
      bits[static_cast<unsigned char>(kFollowers[k])] = static_cast<std::uint16_t>(1u << k);
  return bits;
}

// The followers that stand after a "0" of the right side, one bit each. A pass deletes only a "0"
// before its own follower, and the one pair it makes ends in that follower, so a follower without
// a "0" before it when the step begins never gets one, and its pass finds nothing to do.
unsigned FollowersAfterZero(std::string_view line, std::size_t right) {
  static constexpr std::array<std::uint16_t, 256> kBits = FollowerBits();
  unsigned found = 0;
  for (std::size_t i = right + 1; i < line.size(); ++i)
    if (line[i - 1] == '0') found |= kBits[static_cast<unsigned char>(line[i])];
  return found;
}

constexpr unsigned kLineEndBit =
    1u << (std::find(std::begin(kFollowers), std::end(kFollowers), '\0') - std::begin(kFollowers));

// Step 4's deletions where the passes cannot meet, found on the line as the step begins: the
// zeros [from, to) of each run that loses any, from the left.
struct ZeroRuns {
  struct Run {
    std::size_t from;
    std::size_t to;
  };
  std::array<Run, kShortString> run;
  std::size_t count = 0;
};

// A zero's test looks at the two or three characters before it, which a pass changes only by
// deleting zeros before a follower among them. For a run of zeros before a follower (or the
// line's end) that follower can only be one of the two characters before the run: the run's own
// zeros are no followers, one three before the first zero moves with what follows it, and the
// left side loses nothing. The runs are judged from the left, so the one such follower that
// loses zeros is the last run found; without it the run is judged on the line as it is, in any
// order, and with it, false.
bool JudgeRunBefore(const std::string& line, std::size_t right, std::size_t end, ZeroRuns& runs) {
  if (end == 0 || line[end - 1] != '0') return true;
  std::size_t kept = end;  // the zeros [kept, end) go
  while (kept > right && line[kept - 1] == '0' && SecondOrThirdDecimal(line, kept - 1)) --kept;
  if (runs.count > 0) {
    const std::size_t last = runs.run[runs.count - 1].to;  // a follower that loses zeros
    std::size_t start = kept;
    while (start > last + 2 && line[start - 1] == '0') --start;
    if (start <= last + 2) return false;
  }
  if (kept < end) runs.run[runs.count++] = {kept, end};
  return true;
}

void DeleteRuns(std::string& line, const ZeroRuns& runs) {
  if (runs.count == 0) return;
  char* const s = line.data();
  std::size_t made = runs.run[0].from;
  for (std::size_t k = 0; k < runs.count; ++k) {
    const std::size_t to = k + 1 < runs.count ? runs.run[k + 1].from : line.size();
    std::copy(s + runs.run[k].to, s + to, s + made);
    made += to - runs.run[k].to;
  }
  line.resize(made);
}

// Step 4 in one sweep where no two passes meet: every run of zeros before a follower of the right
// side, and the one at the line's end. False, with nothing changed, where two may.
bool TrimRunsAtOnce(std::string& line, std::size_t right) {
  static constexpr std::array<std::uint16_t, 256> kBits = FollowerBits();
  ZeroRuns runs;
  // The zeros at z on, eight at a time while the byte after the eighth is in the line, each with a
  // follower after it making a place; then one at a time.
  std::size_t z = right;
  const auto place = [&](std::size_t at) {
    return kBits[static_cast<unsigned char>(line[at])] == 0 ||
           JudgeRunBefore(line, right, at, runs);
  };
  for (; z + 8 < line.size(); z += 8)
    for (std::uint64_t zeros = BytesEqual(&line[z], '0'); zeros != 0; zeros &= zeros - 1)
      if (!place(z + static_cast<std::size_t>(std::countr_zero(zeros)) / 8 + 1)) return false;
  for (; z + 1 < line.size(); ++z)
    if (line[z] == '0' && !place(z + 1)) return false;
  if (!JudgeRunBefore(line, right, line.size(), runs)) return false;
  DeleteRuns(line, runs);
  return true;
}

// Only the right side loses characters here, so where it begins stays put.
void TrimTrailingZeros(std::string& line, std::size_t right) {
  if (TrimRunsAtOnce(line, right)) return;
  // The passes to make, in order: the line's end's always, as it looks at one character.
  for (unsigned passes = FollowersAfterZero(line, right) | kLineEndBit; passes != 0;
       passes &= passes - 1) {
    const char follower = kFollowers[std::countr_zero(passes)];
    if (follower == '\0')
      TrimZerosAtEnd(line, right);
    else
      TrimZerosBefore(line, right, follower);
  }
}

// Step 5: "expression=result" where the result holds the expression keeps the result only.
void DropExpressionEqualToResult(std::string& line, std::size_t right) {
  const std::size_t equals = line.find('=', right);
  if (equals == std::string::npos || equals == right) return;
  const std::string_view expression = std::string_view(line).substr(right, equals - right);
  if (std::string_view(line).substr(equals + 1).find(expression) != std::string_view::npos)
    line.erase(right, equals + 1 - right);
}

// Step 6: spaces before the tab up to page_width characters, then the tab goes: the tab becomes
// the spaces.
void PadToPageWidth(std::string& line, std::size_t page_width, std::size_t tab) {
  if (tab == std::string::npos) return;
  const std::size_t spaces = line.size() < page_width ? page_width - line.size() : 0;
  line.replace(tab, 1, spaces, ' ');
}

// Step 7: double spaces give way until the formula number's "(" is in column page_width - 6.
void AlignFormulaNumber(std::string& line, std::size_t page_width) {
  const std::size_t last = std::min(line.size(), page_width);
  const std::size_t paren = std::string_view(line).substr(0, last).rfind('(');
  if (paren == std::string::npos) return;
  const std::size_t q = paren + 1;  // its column, counted from 1
  if (q + 6 <= page_width) return;
  // Deleting the first space of the first pair makes no pair before it: one there would have
  // begun at a space before that pair. So each search goes on from the one before.
  std::size_t pair = 0;
  for (std::size_t n = q + 6 - page_width; n > 0; --n) {
    pair = line.find("  ", pair);
    if (pair == std::string::npos) return;
    line.erase(pair, 1);
  }
}

// Steps 6 and 7 at once where the padding takes all that step 7 deletes: a line shorter than the
// page, with no space before its tab. Padded, it is page_width - 1 long, so step 7 looks at all of
// it; its first pair of spaces begins the padding, and stays there while two of the padding's
// spaces are left. False, with nothing changed, where that does not hold.
bool PadAndAlignAtOnce(std::string& line, std::size_t page_width, std::size_t tab) {
  if (tab == std::string::npos || line.size() >= page_width ||
      std::string_view(line).substr(0, tab).find(' ') != std::string_view::npos)
    return false;
  const std::size_t spaces = page_width - line.size();
  std::size_t gone = 0;  // the spaces step 7 deletes
  if (std::size_t paren = line.rfind('('); paren != std::string::npos) {
    if (paren > tab) paren += spaces - 1;  // where it stands once padded
    const std::size_t q = paren + 1;       // its column, counted from 1
    if (q + 6 > page_width) gone = q + 6 - page_width;
  }
  if (gone > spaces - 1) return false;
  line.replace(tab, 1, spaces - gone, ' ');
  return true;
}

}  // namespace

bool ConvertReportLineInPlace(std::string& line, int page_width) {
  const std::size_t width = static_cast<std::size_t>(page_width);
  CutToShortString(line);
  // Only step 3 may delete a character of the left side, a sign, and no step deletes the first
  // "=": the right side moves only then, and a line has an "=" at the end when it had one here.
  std::size_t right = RightSide(line);
  const bool had_commas = line.find(',', right) != std::string::npos;
  const Commas commas = DecimalCommas(line, right);
  if (had_commas)
    DeleteZeroValues(line, right);
  else
    DeleteZeroValuesAtCommas(line, right, commas);
  const std::size_t before_signs = line.size();
  TidySigns(line);
  if (line.size() != before_signs) right = RightSide(line);
  TrimTrailingZeros(line, right);
  DropExpressionEqualToResult(line, right);
  // Steps 6 and 7 look at nothing but spaces, tabs and "(", which the letters' table leaves as
  // they are, so the spaces of the padding need no conversion.
  ConvertLettersInPlace(line);
  if (const std::size_t tab = line.find('\t'); !PadAndAlignAtOnce(line, width, tab)) {
    PadToPageWidth(line, width, tab);
    AlignFormulaNumber(line, width);
  }

  if (!line.empty() && line.back() == '.') {
    line.insert(0, "\r<h5>");
    line += "</h5>";
    CutToShortString(line);
    return true;
  }
  return right != 0;
}

std::optional<std::string> ConvertReportLine(std::string_view report_line, int page_width) {
  std::string line(report_line.substr(0, kShortString));
  if (!ConvertReportLineInPlace(line, page_width)) return std::nullopt;
  return line;
}

}  // namespace html
